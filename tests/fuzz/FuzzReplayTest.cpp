// Every seed and every kept finding of fuzz/ through its target's entry, the
// way the fuzzer runs it: each input must come back. A reader refuses what it
// cannot read with a penmark::Error, which the entry takes as its answer; any
// other exception fails here, and a crash ends the program on its input.
#include "fuzz/FuzzTarget.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

using penmark::fuzz::Targets;

const QString FuzzDir = QStringLiteral(PENMARK_FUZZ_DIR);

struct Input
{
    const penmark::fuzz::Target* target;
    QString path;
    std::string name;
};

void PrintTo(const Input& input, std::ostream* out)
{
    *out << input.path.toStdString();
}

std::vector<Input> inputs()
{
    std::vector<Input> found;
    for (const penmark::fuzz::Target& target : Targets()) {
        for (const char* folder : {"corpus", "findings"}) {
            const QDir dir(FuzzDir + QLatin1Char('/') + QLatin1String(folder) + QLatin1Char('/')
                           + QLatin1String(target.name));
            for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name)) {
                std::string name = std::string(target.name) + "_" + folder + "_" + file.fileName().toStdString();
                for (char& c : name) {
                    if (!std::isalnum(static_cast<unsigned char>(c)))
                        c = '_';
                }
                found.push_back({&target, file.filePath(), name});
            }
        }
    }
    return found;
}

class FuzzReplay : public testing::TestWithParam<Input>
{
};

TEST_P(FuzzReplay, InputIsReadOrRefused)
{
    QFile file(GetParam().path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam().path.toStdString();
    EXPECT_NO_THROW(penmark::fuzz::Run(GetParam().target->entry, file.readAll()));
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzReplay, testing::ValuesIn(inputs()),
                         [](const testing::TestParamInfo<Input>& info) { return info.param.name; });

TEST(FuzzTargets, EveryTargetHasSeeds)
{
    ASSERT_FALSE(Targets().empty());
    for (const penmark::fuzz::Target& target : Targets()) {
        const QDir corpus(FuzzDir + QStringLiteral("/corpus/") + QLatin1String(target.name));
        EXPECT_FALSE(corpus.entryList(QDir::Files).isEmpty()) << target.name;
    }
}

} // namespace
