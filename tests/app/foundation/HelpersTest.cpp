/*
 * Exercises the small foundation helpers through their static calls and reads the effect back from
 * where it lands: a file, the clipboard, a caught exception or a recorded log line. Tests that
 * check logging create a RecordingLogger before the call they observe. The report tests replace
 * the user with lambdas, one answering the alert and one choosing how to share, and RunTask drives
 * the coroutine until it has finished.
 */
#include "platform/core/DataFolder.h"
#include "app/foundation/ErrorReport.h"
#include "app/foundation/NamedMap.h"
#include "app/foundation/OutputWriter.h"
#include "app/foundation/ResourceLoader.h"
#include "app/foundation/StatusText.h"

#include "support/RecordingLogger.h"
#include "support/RunTask.h"
#include "support/TempDataDir.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace penmark;

// The earlier text is 27 bytes and the new one 7, so a write that did not truncate the file would
// leave 20 old bytes behind "value 7" and fail the comparison.
TEST(OutputWriterTest, ReplacesTheWholeContentOfTheExistingFile)
{
    const QString path = OutputWriter::OutputPath();
    {
        // The inner scope closes this handle, which flushes the old text to disk before the writer
        // opens the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a much longer earlier text\n");
    }
    OutputWriter::WriteOutput(QStringLiteral("value %1"), 7);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "value 7");
}

// The output file must be absent when this test starts; the writer only fills a file that is
// already there and otherwise logs the loss without throwing.
TEST(OutputWriterTest, NeverCreatesTheFileAndLogsTheFailure)
{
    test::RecordingLogger logger;
    OutputWriter::Print(QStringLiteral("lost"));
    EXPECT_FALSE(QFile::exists(OutputWriter::OutputPath()));
    EXPECT_TRUE(logger.Contains(QStringLiteral("output file")));
}

TEST(ResourceLoaderTest, FindsOneResourceByTheEndOfItsNameIgnoringCase)
{
    EXPECT_EQ(ResourceLoader::GetEmbeddedResourceText(QStringLiteral(":/testdata"), QStringLiteral("UNIQUE.txt")),
              "unique text\n");
}

TEST(ResourceLoaderTest, AmbiguousOrMissingNamesFailWithAClearMessage)
{
    test::RecordingLogger logger;
    try {
        ResourceLoader::GetEmbeddedResourceBytes(QStringLiteral(":/testdata"), QStringLiteral("logo.txt"));
        // FAIL returns from the test, so the checks below the catch block run only when the
        // exception was thrown.
        FAIL() << "two resources end with logo.txt";
    } catch (const Error& error) {
        const QStringList lines = error.Message().split(u'\n');
        // One heading line is followed by one line for each candidate, with its full resource
        // path.
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[1], ":/testdata/resources/one/Logo.txt");
        EXPECT_EQ(lines[2], ":/testdata/resources/two/logo.txt");
    }
    EXPECT_THROW(ResourceLoader::GetEmbeddedResourceStream(QStringLiteral(":/testdata"), QStringLiteral("none.txt")),
                 Error);
    // One line for the ambiguous name and one for the missing name: each failure is logged once as
    // well as thrown.
    EXPECT_EQ(logger.lines.size(), 2);
}

TEST(StatusTextTest, DescribesEachStatus)
{
    struct Case
    {
        int code;
        QStringList lines;
        QString expected;
    };
    const QString key = QStringLiteral("ID-42");
    // A failed status takes its reason only from a line that carries the key. In the third case
    // "other" is passed over, then the prefix "Error: ID-42: " and the closing full stop are cut
    // off.
    const Case cases[] = {
        {-1, {}, "Failed"},
        {-1, {"Error: something else"}, "Failed"},
        {-1, {"other", "Error: ID-42: the signature was rejected."}, "the signature was rejected"},
        {0, {}, "Waiting to be sent"},
        {1, {}, "Sending"},
        {2, {}, "Sent"},
        {5, {}, "Unknown state"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusText::DescribeStatus(c.code, c.lines, key), c.expected) << c.code;
}

TEST(NamedMapTest, ParsesTheFlagInAnyCaseAndRefusesOtherTexts)
{
    EXPECT_TRUE(NamedMap(QStringLiteral("n"), QStringLiteral("TRUE")).Flag());
    EXPECT_FALSE(NamedMap(QStringLiteral("n"), QStringLiteral("False")).Flag());
    EXPECT_THROW(NamedMap(QStringLiteral("n"), QStringLiteral("yes")), Error);

    NamedMap map(QStringLiteral("values"), QStringLiteral("true"));
    map.Add(QStringLiteral("a"), 1);
    // A second value under the same name is refused, and the first one stays.
    EXPECT_THROW(map.Add(QStringLiteral("a"), 2), Error);
    EXPECT_EQ(map.Items().value(QStringLiteral("a")).toInt(), 1);
}

TEST(ErrorReportTest, AlertTextCombinesMessageDetailAndError)
{
    EXPECT_EQ(ErrorReport::AlertText("Failed", std::nullopt, std::nullopt), "Failed");
    // Detail without an error text adds the hint to the report; once an error text is given too,
    // the hint goes and the error comes before the detail.
    EXPECT_EQ(ErrorReport::AlertText("Failed", QString("disk"), std::nullopt), "Failed (more in the report)\n\ndisk");
    EXPECT_EQ(ErrorReport::AlertText("Failed", QString("disk"), QString("while saving")),
              "Failed\n\nwhile saving\n\ndisk");
}

TEST(ErrorReportTest, AcceptedReportIsSharedWithTheTag)
{
    test::RecordingLogger logger;
    logger.tag = QStringLiteral("item-9");
    QString shownTitle;
    // The coroutine reads its captures from the lambda object, so the lambda is a named local that
    // outlives the RunTask call below.
    auto alert = [&](const QString& title, const QString&, const QString&, const QString&) -> QCoro::Task<bool> {
        shownTitle = title;
        co_return true;
    };
    int asked = 0;
    auto chooser = [&](const QString&) {
        ++asked;
        return ShareChoice{ShareChoice::Kind::Clipboard, {}};
    };
    const Error error(QStringLiteral("boom"));
    test::RunTask(ErrorReport::ShowReportAsync(alert, QStringLiteral("Sending failed"), &error, std::nullopt, true,
                                               chooser));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(shownTitle.isEmpty());
    const QString shared = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(shared.startsWith("Sending failed\n"));
    EXPECT_TRUE(shared.endsWith("item-9"));
}

TEST(ErrorReportTest, DeclinedReportSharesNothingAndFailuresAreLogged)
{
    test::RecordingLogger logger;
    int asked = 0;
    auto chooser = [&](const QString&) {
        ++asked;
        return ShareChoice{};
    };
    auto decline = [](const QString&, const QString&, const QString&, const QString&) -> QCoro::Task<bool> {
        co_return false;
    };
    test::RunTask(ErrorReport::ShowReportAsync(decline, "m", nullptr, std::nullopt, false, chooser));
    // A declined alert ends the report before the chooser is asked.
    EXPECT_EQ(asked, 0);

    // The folders in this path do not exist, so writing the report fails after the user accepted;
    // the failure must end in the log and not leave the task as an exception.
    auto unwritable = [](const QString&) {
        return ShareChoice{ShareChoice::Kind::File, test::TempDataDir::File("no/such/folder/report.txt")};
    };
    auto accept = [](const QString&, const QString&, const QString&, const QString&) -> QCoro::Task<bool> {
        co_return true;
    };
    test::RunTask(ErrorReport::ShowReportAsync(accept, "m", nullptr, std::nullopt, false, unwritable));
    EXPECT_TRUE(logger.Contains(QStringLiteral("Could not show the error report")));
}
