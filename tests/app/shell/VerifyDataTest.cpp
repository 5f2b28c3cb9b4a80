// Checking a request's document against its expected digest.
#include "ShellFixture.h"

#include "app/services/FakeFileService.h"
#include "deployment/ShellTexts.h"
#include "service_client/contracts/Service1Record03.h"
#include "support/RunTask.h"

#include <QCryptographicHash>

using namespace penmark;

namespace {

class VerifyData : public test::ShellTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it makes the application object and puts the shared texts back.
        ShellTest::SetUp();
        files = std::make_shared<test::FakeFileService>();
        App::SetFileService(files);
    }
    void TearDown() override
    {
        // The service is set through a static function, so it would otherwise stay in place for
        // the next test. It is taken out before the application object goes, in reverse order of
        // SetUp().
        App::SetFileService(nullptr);
        ShellTest::TearDown();
    }

    // Shared with App, so files a test adds after SetUp() are seen by the code under test.
    std::shared_ptr<test::FakeFileService> files;
};

const QByteArray content = "%PDF-1.4 document";

// Without a file name the record has only its body to check; with an empty body and a name, the
// check has to turn to the file service.
std::shared_ptr<Service1Record03> document(const QString& algorithm, const QByteArray& digest,
                                           const QByteArray& body, const QString& fileName = QString())
{
    auto record = std::make_shared<Service1Record03>();
    record->SetDigestAlgorithm(algorithm);
    record->SetDigest(digest);
    record->SetContent(body);
    record->SetFileName(fileName);
    return record;
}

TEST_F(VerifyData, DigestTable)
{
    const QByteArray sha256 = QCryptographicHash::hash(content, QCryptographicHash::Sha256);
    const QByteArray sha512 = QCryptographicHash::hash(content, QCryptographicHash::Sha512);
    const QString s256 = deployment::DigestAlgorithmSha256;
    const QString s512 = deployment::DigestAlgorithmSha512;
    // The one file the service knows; "gone.pdf" in the table is therefore missing.
    files->files.insert(QStringLiteral("doc.pdf"), content);

    // Three outcomes, because a digest that does not fit is thrown as an Error and not answered
    // with false. False is left for a record that has neither content nor file.
    enum class Outcome { True, False, Fails };
    // The mismatch rows also differ in length: the first sets a 64-byte digest against SHA-256's
    // 32 bytes, the second cuts a right SHA-512 digest to 63 bytes, which a comparison of the
    // common part alone would accept. Algorithm names must match in case too.
    const struct
    {
        const char* name;
        std::shared_ptr<Service1Record03> record;
        Outcome outcome;
    } cases[] = {
        {"sha256 match", document(s256, sha256, content), Outcome::True},
        {"sha512 match", document(s512, sha512, content), Outcome::True},
        {"sha256 mismatch", document(s256, sha512, content), Outcome::Fails},
        {"sha512 mismatch", document(s512, sha512.left(63), content), Outcome::Fails},
        {"unknown algorithm with content", document(QStringLiteral("MD5"), sha256, content), Outcome::Fails},
        {"algorithm name in other case", document(s256.toLower(), sha256, content), Outcome::Fails},
        {"no algorithm", document(QString(), sha256, content), Outcome::Fails},
        {"file match", document(s256, sha256, QByteArray(), QStringLiteral("doc.pdf")), Outcome::True},
        {"missing file", document(s256, sha256, QByteArray(), QStringLiteral("gone.pdf")), Outcome::Fails},
        {"neither content nor file", document(s512, sha512, QByteArray()), Outcome::False},
        {"no document", nullptr, Outcome::Fails},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.outcome == Outcome::Fails) {
            try {
                // A normal return goes on to ADD_FAILURE(), so a verification that answers at all,
                // even with false, fails the row.
                test::RunTask(App::VerifyDataAsync(c.record));
                ADD_FAILURE() << "no failure";
            } catch (const Error& error) {
                // Only the start is compared, since the reason after it depends on the row.
                EXPECT_TRUE(error.Message().startsWith(QStringLiteral("The document could not be verified: ")))
                    << error.Message().toStdString();
            }
        } else {
            // Compared with the expected answer, so the one row that gives false is told apart
            // from both a match and an exception.
            EXPECT_EQ(test::RunTask(App::VerifyDataAsync(c.record)), c.outcome == Outcome::True);
        }
    }
}

TEST_F(VerifyData, FileNameBecomesTheFullPath)
{
    files->files.insert(QStringLiteral("doc.pdf"), content);
    auto record = document(deployment::DigestAlgorithmSha256,
                           QCryptographicHash::hash(content, QCryptographicHash::Sha256), QByteArray(),
                           QStringLiteral("doc.pdf"));
    // The fake answers the name as its full path; a real service answers a path in its folder.
    EXPECT_TRUE(test::RunTask(App::VerifyDataAsync(record)));
    EXPECT_EQ(record->FileName(), QStringLiteral("doc.pdf"));
}

} // namespace
