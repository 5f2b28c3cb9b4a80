/*
 * Exercises the file-backed log and its small file helpers on real files in the test data folder.
 * Log and Warn add lines to the current log file, while an index file holds the names of the log
 * files. Once the current file has grown too large, the next line goes to a newly numbered one. A
 * later FileStore picks up the list from the index, which is why the restart and link tests create
 * two stores one after the other on the same folder.
 */
#include "host/FileStore.h"

#include "host/storage/PrivateFileCheck.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace penmark;
using penmark::host::FileStore;

namespace {

// Replaces any earlier content, so a file can be given a new size again and again. A failed ASSERT
// leaves only this helper, not the calling test.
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
    // Halves round up: 511 bytes give 0 and 512 give 1, 1535 (1024 + 511) still gives 1 and 1536
    // gives 2. 103424 is exactly 101 * 1024.
    const Case cases[] = {{0, 0}, {511, 0}, {512, 1}, {1535, 1}, {1536, 2}, {10240, 10}, {102400, 100},
                          {103424, 101}};
    FileStore store;
    // -1 keeps a missing file apart from an empty one, whose size is 0.
    EXPECT_EQ(store.GetFileSizeKb(QStringLiteral("missing.txt")), -1);
    for (const Case& c : cases) {
        writeBytes(QStringLiteral("sized.txt"), c.bytes);
        EXPECT_EQ(store.GetFileSizeKb(QStringLiteral("sized.txt")), c.kb) << c.bytes;
    }
}

TEST(FileStoreTest, MissingFilesReadEmptyAndDeleteAsGone)
{
    FileStore store;
    // Deleting a file that is not there counts as success, since the wanted state is already
    // reached.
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
        // Overwrites the live log to bring it over the limit without logging 101 KB. The earlier
        // line is lost, which does not matter because only the file names are compared.
        writeBytes(store.CurrentFileName(), 103424); // 101 KB
        store.Log(QStringLiteral("this line rolls the file"));
        EXPECT_EQ(store.LogFiles(), (QStringList{"penmark-log-1.txt", "penmark-log-2.txt"}));
    }
    // Knows about the second file only from what the first store left on disk.
    FileStore reopened;
    EXPECT_EQ(reopened.LogFiles(), (QStringList{"penmark-log-1.txt", "penmark-log-2.txt"}));
    reopened.Log(QStringLiteral("after restart"));
    EXPECT_TRUE(reopened.ReadCurrentLog().contains("after restart"));
}

// A link standing at the name of a log file or of their index (after a
// first run made them) is neither read nor written through: what it points
// to keeps its bytes and its mode, the lines go to a fresh file of the
// logger's own and the link is kept aside.
TEST(FileStoreTest, LinksAtTheLogNamesAreNeverFollowed)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    // As an index, it would name a log file outside the ring.
    const QByteArray content = "penmark-log-9.txt";
    for (const QString& name : {QStringLiteral("penmark-log-1.txt"), QStringLiteral("penmark-log.index")}) {
        SCOPED_TRACE(name.toStdString());
        // Starts each name in a new data folder, so the link and the set-aside copy of one round
        // do not affect the next. The link targets live in a separate folder.
        test::TempDataDir::Begin();
        {
            FileStore store;
            store.Log(QStringLiteral("first run"));
        }
        const QString target = outside.filePath(name);
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Set to 0644 on purpose: the logger keeps its own files owner-only, so tightening the
        // mode through the link would show up here.
        ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        // QFile::link does not replace an existing name, so the real file has to go first.
        ASSERT_TRUE(QFile::remove(test::TempDataDir::File(name)));
        ASSERT_TRUE(QFile::link(target, test::TempDataDir::File(name)));

        FileStore store;
        store.Log(QStringLiteral("second run"));

        EXPECT_TRUE(store.ReadCurrentLog().contains("second run"));
        EXPECT_FALSE(store.LogFiles().contains(QStringLiteral("penmark-log-9.txt"))) << "the index was read through its link";
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), content);
        struct stat info = {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
        // The mask drops the file-type bits and leaves just the permission bits.
        EXPECT_EQ(info.st_mode & 07777, 0644u);
        const QFileInfo own(test::TempDataDir::File(name));
        // isFile() follows links, so only the second condition proves that a real file stands at
        // the name.
        EXPECT_TRUE(own.isFile() && !own.isSymLink());
        const QDir folder(test::TempDataDir::Path());
        // QDir::System lists links even when their target is missing, so the count does not depend
        // on the target.
        EXPECT_EQ(folder.entryList({name + QStringLiteral(".link-*")}, QDir::AllEntries | QDir::System).size(), 1);
    }
}
