// GoogleTest main for every test program: one QApplication on the offscreen
// platform, the PDF view module of this build, and a fresh data folder
// (PENMARK_DATA_DIR) for every test. The
// tests run with the common file-creation mask 022, so that a file the code
// leaves to the mask comes out readable by others and a permission test sees it.
#include "platform/pdfview/PageViewModule.h"
#include "support/TempDataDir.h"

#include <QApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class DataDirListener : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override { penmark::test::TempDataDir::Begin(); }
    void OnTestEnd(const testing::TestInfo&) override { penmark::test::TempDataDir::End(); }
};

} // namespace

int main(int argc, char** argv)
{
    ::umask(S_IWGRP | S_IWOTH);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("penmark-tests"));
    QApplication::setApplicationName(QStringLiteral("penmark-tests"));
    penmark::pdfview::PageViewModule::SetPath(QStringLiteral(PENMARK_PDF_VIEW_MODULE_FILE));
    testing::UnitTest::GetInstance()->listeners().Append(new DataDirListener);
    return RUN_ALL_TESTS();
}
