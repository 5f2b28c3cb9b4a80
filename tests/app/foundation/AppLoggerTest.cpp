/*
 * Tests the rolling log over a storage held in memory. MemoryLogger overrides the file operations
 * of AppLogger with two maps, so that a test can preload files, fake their sizes and make deletes
 * or appends fail, then read back what was written. The index is a text of file names joined by
 * ';', oldest first, and its last name is the file being written. Preloaded files must be given to
 * the constructor, because the index is read while the logger is being set up.
 */
#include "app/foundation/AppLogger.h"

#include "app/state/AppState.h"
#include "platform/core/Error.h"

#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

using namespace penmark;

namespace {

// The logger over an in-memory storage whose sizes and failures a test sets.
class MemoryLogger : public AppLogger
{
public:
    // ConfigureDefaults() has to run in this body and not in the base constructor: only here are
    // the maps built and do virtual calls reach the overrides below.
    explicit MemoryLogger(QMap<QString, QString> initialFiles = {})
        : AppLogger(QStringLiteral("/memory"))
        , files(std::move(initialFiles))
    {
        ConfigureDefaults();
    }

    qint64 GetFileSizeKb(const QString& name) override
    {
        // A size set by the test wins over the real content, so a file can count as 101 KB while
        // holding a few bytes.
        if (sizes.contains(name))
            return sizes.value(name);
        if (!files.contains(name))
            return -1;
        // Rounds to the nearest KB, with halves going up: 511 bytes give 0 and 512 bytes give 1.
        return std::llround(files.value(name).toUtf8().size() / 1024.0);
    }
    // Returns the lowest unused number, starting at 1, so the name of a deleted file can be given
    // out again.
    QString GetFreeFileName(const QString& baseName) override
    {
        for (int i = 1;; ++i) {
            const QString name = QStringLiteral("%1-%2").arg(baseName).arg(i);
            if (!files.contains(name))
                return name;
        }
    }
    // Deleting an unknown name still succeeds; on a simulated failure both maps stay as they were.
    bool DeleteFile(const QString& name) override
    {
        if (deleteFails)
            return false;
        files.remove(name);
        sizes.remove(name);
        return true;
    }
    QString ReadText(const QString& name) override { return files.value(name); }
    bool WriteText(const QString& name, const QString& text) override
    {
        files[name] = text;
        return true;
    }
    bool AppendText(const QString& name, const QString& text) override
    {
        // Counted before the throw, so that failed attempts are included.
        ++appendCalls;
        if (appendThrows)
            throw Error(QStringLiteral("disk full"));
        // The map creates a missing entry here, so appending to a deleted file brings it back.
        files[name] += text + u'\n';
        return true;
    }

    using AppLogger::SaveIndex;

    QMap<QString, QString> files;
    // Sizes in KB that replace the computed ones; a name without an entry is measured from its
    // text.
    QMap<QString, qint64> sizes;
    bool deleteFails = false;
    bool appendThrows = false;
    int appendCalls = 0;
};

// Gives an empty text when there is no index, because value() does not insert a missing name.
QString indexOf(const MemoryLogger& logger)
{
    return logger.files.value(logger.IndexFileName());
}

} // namespace

TEST(AppLoggerTest, StartsWithOneFreshFileAndAnIndexHoldingIt)
{
    MemoryLogger logger;
    ASSERT_EQ(logger.LogFiles().size(), 1);
    // With a single file the index is just its name, without a separator.
    EXPECT_EQ(indexOf(logger), logger.CurrentFileName());
    EXPECT_EQ(logger.MinimumLevel(), 1);
    EXPECT_EQ(logger.MaximumFileCount(), 5);
    EXPECT_EQ(logger.MaximumFileSizeKb(), 100);
}

TEST(AppLoggerTest, LoadsAnExistingIndexInOrder)
{
    MemoryLogger logger({{QStringLiteral("penmark-log.index"), QStringLiteral("a;b;c")}});
    EXPECT_EQ(logger.LogFiles(), (QStringList{"a", "b", "c"}));
    // The last name in the index is the current file, so new lines continue there after a restart.
    EXPECT_EQ(logger.CurrentFileName(), "c");
}

// A stray trailing ';' must not leave an empty current name, which would send
// every later line nowhere.
TEST(AppLoggerTest, TrailingSeparatorInTheIndexKeepsTheLastRealFileCurrent)
{
    MemoryLogger logger({{QStringLiteral("penmark-log.index"), QStringLiteral("a;b;")}});
    EXPECT_EQ(logger.LogFiles(), (QStringList{"a", "b"}));
    logger.Log(QStringLiteral("hello"));
    EXPECT_TRUE(logger.files.value("b").contains("hello"));
}

// One row of the roll-over table: the state before a single Log() call and the list expected after
// it.
struct RollOverCase
{
    const char* name;
    int listedFiles;
    // Applies to the last listed file, the one being written; -1 stands for a file that does not
    // exist.
    qint64 currentSizeKb;
    bool deleteFails;
    int expectedFiles;
    bool oldestGone;
};

class AppLoggerRollOverTest : public testing::TestWithParam<RollOverCase>
{
};

TEST_P(AppLoggerRollOverTest, RollsOnlyPastTheLimitAndDropsTheOldest)
{
    const RollOverCase c = GetParam();
    QStringList names;
    QMap<QString, QString> files;
    for (int i = 1; i <= c.listedFiles; ++i) {
        names.append(QStringLiteral("penmark-log-%1").arg(i));
        files.insert(names.last(), QStringLiteral("old\n"));
    }
    // The index goes in before the logger is built, since construction loads the list from it.
    files.insert(QStringLiteral("penmark-log.index"), names.join(u';'));
    MemoryLogger logger(files);
    // Set only after construction, so the faked size first matters in the Log() call below.
    logger.sizes.insert(names.last(), c.currentSizeKb);
    logger.deleteFails = c.deleteFails;

    logger.Log(QStringLiteral("entry"));

    EXPECT_EQ(logger.LogFiles().size(), c.expectedFiles);
    // The freed name may come back as the newest file; what matters is that
    // the list no longer starts with it and its old content is gone.
    EXPECT_EQ(logger.LogFiles().first(), c.oldestGone ? names.at(1) : names.first());
    // If the freed name is reused, the file exists again but holds the new entry, so its beginning
    // tells the two apart.
    EXPECT_EQ(logger.files.value(names.first()).startsWith("old"), !c.oldestGone);
    EXPECT_EQ(indexOf(logger), logger.LogFiles().join(u';'));
    // Comparing counts alone would miss the full ring, where one file is dropped and one added and
    // the total stays at 5.
    if (c.expectedFiles != c.listedFiles || c.oldestGone) {
        EXPECT_NE(logger.CurrentFileName(), names.last()); // a new current file
    }
}

// The defaults of 5 files and 100 KB apply. 100 KB is still allowed and 101 KB rolls: one file
// becomes two, and five stay five because the oldest goes. When that delete fails its name is
// kept, which gives six, so the file is not lost from the list. A size of -1 is below the limit
// and does not roll.
INSTANTIATE_TEST_SUITE_P(
    Table, AppLoggerRollOverTest,
    testing::Values(RollOverCase{"AtTheLimitStays", 1, 100, false, 1, false},
                    RollOverCase{"OneOverRolls", 1, 101, false, 2, false},
                    RollOverCase{"FifthFileRollsAndDropsOldest", 5, 101, false, 5, true},
                    RollOverCase{"FailedDeleteKeepsTheName", 5, 101, true, 6, false},
                    RollOverCase{"MissingFileDoesNotRoll", 2, -1, false, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Log, Info, Warn and LogError have the levels 1 to 4, and a level equal to the minimum is still
// written.
TEST(AppLoggerTest, MinimumLevelFiltersByMethod)
{
    MemoryLogger logger;
    logger.SetMinimumLevel(3);
    logger.Log(QStringLiteral("level1"));
    logger.Info(QStringLiteral("level2"));
    logger.Warn(QStringLiteral("level3"));
    logger.LogError(QStringLiteral("level4"), Error(QStringLiteral("boom")));
    const QString text = logger.ReadCurrentLog();
    EXPECT_FALSE(text.contains("level1"));
    EXPECT_FALSE(text.contains("level2"));
    EXPECT_TRUE(text.contains("level3"));
    EXPECT_TRUE(text.contains("level4"));
}

TEST(AppLoggerTest, LinesCarryTimeMessageErrorDetailAndTag)
{
    MemoryLogger logger;
    logger.SetTag(QStringLiteral("item-7"));
    logger.Log(QStringLiteral("plain"));
    logger.LogError(QStringLiteral("failed"), HttpError(407, QStringLiteral("proxy says no")));
    // Each entry ends with a line feed, so the empty part after the last one has to be skipped.
    const QStringList lines = logger.ReadCurrentLog().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QRegularExpression stamp(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )"));
    EXPECT_TRUE(stamp.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("plain") && lines[0].endsWith("[item-7]"));
    // The status is not part of the message given to HttpError; it comes from the error's own
    // detail.
    EXPECT_TRUE(lines[1].contains("failed") && lines[1].contains("proxy says no") &&
                lines[1].contains("HTTP status 407") && lines[1].endsWith("[item-7]"))
        << lines[1].toStdString();
}

// A failure entry (a fixed text, then the error's message) names the
// reason once; an error with its own detail still adds it.
TEST(AppLoggerTest, AnErrorLineNamesItsReasonOnce)
{
    MemoryLogger logger;
    // The text already ends with the error's message and a plain Error adds no detail, so no
    // separator may follow.
    logger.LogError(QStringLiteral("The request could not be read: not Base64 text"),
                    Error(QStringLiteral("not Base64 text")));
    logger.LogError(QStringLiteral("The call failed: refused"), HttpError(401, QStringLiteral("refused")));
    const QStringList lines = logger.ReadCurrentLog().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].count(QStringLiteral("not Base64 text")), 1) << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains(QStringLiteral(" | "))) << lines[0].toStdString();
    EXPECT_EQ(lines[1].count(QStringLiteral("refused")), 1) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("| HTTP status 401"))) << lines[1].toStdString();
}

// Each line names the request in hand once, by kind and identifier; the
// next request replaces both, and a request without identifier leaves no
// earlier identifier behind. The tag stays the identifier alone.
TEST(AppLoggerTest, LinesNameTheirRequestsKindAndIdentifier)
{
    MemoryLogger logger;
    logger.SetRequestTag(QStringLiteral("sign"), QStringLiteral("REQ-1"));
    logger.Log(QStringLiteral("first"));
    EXPECT_EQ(logger.Tag(), QStringLiteral("REQ-1"));
    // An empty identifier leaves only the kind in the brackets, with no trace of REQ-1.
    logger.SetRequestTag(QStringLiteral("items"), QString());
    logger.Log(QStringLiteral("second"));
    // SetTag() drops the kind as well, so the third line shows neither "items" nor "sign".
    logger.SetTag(QStringLiteral("REQ-3"));
    logger.Log(QStringLiteral("third"));
    const QStringList lines = logger.ReadCurrentLog().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("first [sign REQ-1]"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("second [items]"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("third [REQ-3]"))) << lines[2].toStdString();
}

// A tag, message or error of megabytes is cut in the line; the tag itself
// stays whole for those who read it.
TEST(AppLoggerTest, LongOutsideTextsAreCutInTheLine)
{
    MemoryLogger logger;
    // Each text has 1,048,577 characters and a distinct first letter, which lets the checks below
    // see that its beginning is what survives the cut.
    const QString tag = QStringLiteral("T") + QString(1 << 20, QLatin1Char('t'));
    const QString huge = QStringLiteral("M") + QString(1 << 20, QLatin1Char('m'));
    logger.SetTag(tag);
    logger.Log(huge);
    logger.LogError(huge, Error(huge));
    const QStringList lines = logger.ReadCurrentLog().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // The bound is made from the logger's own limits plus fixed room for the other parts, and does
    // not depend on the input length.
    const qsizetype longest = 64 + 3 * AppLogger::MaxLineTextLength + AppLogger::MaxLineTagLength + 3 * 40;
    for (const QString& line : lines) {
        EXPECT_LE(line.size(), longest);
        EXPECT_TRUE(line.contains(QStringLiteral("Mmmm")) && line.contains(QStringLiteral("[Tttt")));
        EXPECT_TRUE(line.contains(QStringLiteral("more characters)")));
    }
    // The in-memory buffer must hold the cut lines too, or huge texts would stay in memory; the 2
    // leaves room for separators.
    EXPECT_LE(logger.BufferedText().size(), 2 * longest + 2);
    EXPECT_EQ(logger.Tag(), tag);
}

TEST(AppLoggerTest, BufferHoldsTheLinesSinceConfigureWithoutSuffix)
{
    MemoryLogger logger;
    logger.Log(QStringLiteral("before"));
    // Repeats the same name and limits, so only the restart of the buffer is observed.
    logger.Configure(QStringLiteral("penmark-log"), 5, 100, 1, false);
    logger.Log(QStringLiteral("one"));
    logger.Log(QStringLiteral("two"));
    const QString buffered = logger.BufferedText();
    EXPECT_FALSE(buffered.contains("before"));
    EXPECT_TRUE(buffered.contains("one") && buffered.contains("two"));
    EXPECT_FALSE(buffered.contains(u'\n'));
    logger.ClearBufferedText();
    EXPECT_TRUE(logger.BufferedText().isEmpty());
}

TEST(AppLoggerTest, BufferIsBounded)
{
    LogBuffer buffer(10);
    buffer.Append(QStringLiteral("0123456789"));
    buffer.Append(QStringLiteral("abc"));
    // 13 characters were appended to a buffer of 10, so the oldest three, "012", are dropped.
    EXPECT_EQ(buffer.Text(), "3456789abc");
}

TEST(AppLoggerTest, ConfigureRejectsBadArgumentsAndChangesNothing)
{
    struct Case
    {
        QString name;
        int count;
        int sizeKb;
    };
    // The rows are a zero count, a zero size, an empty name and a name containing ';', which would
    // split into two names in the index.
    const Case cases[] = {{"log", 0, 100}, {"log", 5, 0}, {"", 5, 100}, {"a;b", 5, 100}};
    MemoryLogger logger;
    const QStringList filesBefore = logger.LogFiles();
    for (const Case& c : cases) {
        // Level 2 differs from the present level 1, so a Configure() that stored some values
        // before rejecting others would be caught below.
        EXPECT_THROW(logger.Configure(c.name, c.count, c.sizeKb, 2, true), Error) << c.name.toStdString();
        EXPECT_EQ(logger.BaseFileName(), "penmark-log");
        EXPECT_EQ(logger.MaximumFileCount(), 5);
        EXPECT_EQ(logger.MaximumFileSizeKb(), 100);
        EXPECT_EQ(logger.MinimumLevel(), 1);
        EXPECT_EQ(logger.LogFiles(), filesBefore);
    }
}

TEST(AppLoggerTest, ConfigureWithAnotherNameDeletesTheOldRing)
{
    MemoryLogger logger;
    logger.Log(QStringLiteral("x"));
    const QString oldFile = logger.CurrentFileName();
    const QString oldIndex = logger.IndexFileName();
    // Changing the base name abandons the old ring, so its files and index must go, as the new
    // index no longer lists them.
    logger.Configure(QStringLiteral("other"), 3, 10, 1, false);
    EXPECT_FALSE(logger.files.contains(oldFile));
    EXPECT_FALSE(logger.files.contains(oldIndex));
    EXPECT_EQ(logger.LogFiles(), QStringList{"other-1"});
}

TEST(AppLoggerTest, ReadAllLogsListsTheNewestFirst)
{
    MemoryLogger logger({{"penmark-log.index", "old;new"}, {"old", "OLD TEXT\n"}, {"new", "NEW TEXT\n"}});
    const QString all = logger.ReadAllLogs();
    EXPECT_LT(all.indexOf("NEW TEXT"), all.indexOf("OLD TEXT"));
    // Each file's name comes before its text. The search is case-sensitive, so "new" finds the
    // name and not "NEW TEXT".
    EXPECT_LT(all.indexOf("new"), all.indexOf("NEW TEXT"));
}

TEST(AppLoggerTest, DeleteAllLogsRemovesFilesAndIndexButKeepsTheList)
{
    MemoryLogger logger({{"penmark-log.index", "a;b"}, {"a", "1"}, {"b", "2"}});
    EXPECT_TRUE(logger.DeleteAllLogs());
    EXPECT_TRUE(logger.files.isEmpty());
    // The list outlives the files, so the next line goes to "b" and the append creates that file
    // again.
    EXPECT_EQ(logger.LogFiles(), (QStringList{"a", "b"}));
    logger.Log(QStringLiteral("again"));
    EXPECT_TRUE(logger.files.value("b").contains("again"));
}

// A failing append is reported once through AppState::Logger(); the report fails
// the same way and must not be reported again (no endless recursion).
TEST(AppLoggerTest, OwnFailureIsReportedOnceThroughTheAppLogger)
{
    MemoryLogger logger;
    // Makes the logger under test also the one that failures are reported to, so the report comes
    // back to the same failing append.
    AppState::SetLogger(&logger);
    logger.appendThrows = true;
    logger.Log(QStringLiteral("lost"));
    // Unregistered before the checks, because the logger is a local object and the global pointer
    // must not outlive it.
    AppState::SetLogger(nullptr);
    // One attempt for the line and one for the report of its failure; a third would mean that the
    // report was reported.
    EXPECT_EQ(logger.appendCalls, 2);

    // The guard against repeated reports must be released after the failure, so that later lines
    // are written normally.
    logger.appendThrows = false;
    logger.Log(QStringLiteral("still working"));
    EXPECT_TRUE(logger.ReadCurrentLog().contains("still working"));
}
