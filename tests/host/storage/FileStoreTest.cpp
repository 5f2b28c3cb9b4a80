#include "host/FileStore.h"

#include "host/storage/PrivateFileCheck.h"
#include "support/TempDataDir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace penmark;
using penmark::host::FileStore;

namespace {

void writeBytes(const QString& name, qint64 size)
{
    QFile file(test::TempDataDir::File(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

} // namespace

TEST(FileStoreTest, FreeFileNameIsTheFirstUnusedCounter)
{
    FileStore store; // starts penmark-log-1 in the index, creates no log file yet
    EXPECT_EQ(store.GetFreeFileName(QStringLiteral("x")), "x-1.txt");
    writeBytes(QStringLiteral("x-1.txt"), 1);
    writeBytes(QStringLiteral("x-2.txt"), 1);
    EXPECT_EQ(store.GetFreeFileName(QStringLiteral("x")), "x-3.txt");
}

TEST(FileStoreTest, SizeIsRoundedToTheNearestKilobyte)
{
    struct Case
    {
        qint64 bytes;
        qint64 kb;
    };
    const Case cases[] = {{0, 0}, {511, 0}, {512, 1}, {1535, 1}, {1536, 2}, {10240, 10}, {102400, 100},
                          {103424, 101}};
    FileStore store;
    EXPECT_EQ(store.GetFileSizeKb(QStringLiteral("missing.txt")), -1);
    for (const Case& c : cases) {
        writeBytes(QStringLiteral("sized.txt"), c.bytes);
        EXPECT_EQ(store.GetFileSizeKb(QStringLiteral("sized.txt")), c.kb) << c.bytes;
    }
}

TEST(FileStoreTest, MissingFilesReadEmptyAndDeleteAsGone)
{
    FileStore store;
    EXPECT_TRUE(store.DeleteFile(QStringLiteral("never.txt")));
    EXPECT_EQ(store.ReadText(QStringLiteral("never.txt")), QString());
}

TEST(FileStoreTest, LogLinesReachThePrivateCurrentFileAndTheIndex)
{
    FileStore store;
    store.Log(QStringLiteral("first"));
    store.Warn(QStringLiteral("second"));
    const QString current = test::TempDataDir::File(store.CurrentFileName());
    const QString index = test::TempDataDir::File(store.IndexFileName());
    EXPECT_EQ(store.CurrentFileName(), "penmark-log-1.txt");
    EXPECT_EQ(store.ReadText(store.IndexFileName()), "penmark-log-1.txt");
    const QStringList lines = store.ReadCurrentLog().split(u'\n');
    ASSERT_EQ(lines.size(), 3); // two lines, each ended by the suffix
    EXPECT_TRUE(lines[0].contains("first") && lines[1].contains("second") && lines[2].isEmpty());
    for (const QString& path : {current, index})
        EXPECT_TRUE(test::isPrivate(path)) << path.toStdString();
}

TEST(FileStoreTest, RingSurvivesARestartAndRollsOnDisk)
{
    {
        FileStore store;
        store.Log(QStringLiteral("before restart"));
        writeBytes(store.CurrentFileName(), 103424); // 101 KB
        store.Log(QStringLiteral("this line rolls the file"));
        EXPECT_EQ(store.LogFiles(), (QStringList{"penmark-log-1.txt", "penmark-log-2.txt"}));
    }
    FileStore reopened;
    EXPECT_EQ(reopened.LogFiles(), (QStringList{"penmark-log-1.txt", "penmark-log-2.txt"}));
    reopened.Log(QStringLiteral("after restart"));
    EXPECT_TRUE(reopened.ReadCurrentLog().contains("after restart"));
}
