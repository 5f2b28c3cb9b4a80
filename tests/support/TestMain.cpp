// GoogleTest main for every test program: one QApplication on the offscreen
// platform, and a fresh data folder (PENMARK_DATA_DIR) for every test.
#include "support/TempDataDir.h"

#include <QApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class DataDirListener : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override { penmark::test::TempDataDir::Begin(); }
    void OnTestEnd(const testing::TestInfo&) override { penmark::test::TempDataDir::End(); }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("penmark-tests"));
    QApplication::setApplicationName(QStringLiteral("penmark-tests"));
    testing::UnitTest::GetInstance()->listeners().Append(new DataDirListener);
    return RUN_ALL_TESTS();
}
