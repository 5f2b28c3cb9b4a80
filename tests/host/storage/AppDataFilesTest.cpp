/*
 * Runs the application's file service on real files in the test data folder and checks the results
 * both through the service and by opening the files directly. The tests cover which names are
 * accepted, whole-file writes, appending to an opened document, and the values and credentials
 * kept between starts. Appending needs a fixed order: OpenToExtend hands out a device, and
 * WriteExtended takes that device back and refuses if the file has changed in between. Where a
 * call must fail, a RecordingLogger often shows that the refusal was also reported. Several tests
 * compare a whole folder listing, so they rely on starting with an empty files folder.
 */
#include "host/AppDataFiles.h"

#include "app/foundation/AtomicFile.h"
#include "app/foundation/DataFileCleaner.h"
#include "support/RecordingLogger.h"
#include "host/storage/PrivateFileCheck.h"
#include "host/PlatformServices.h"
#include "platform/core/Error.h"
#include "platform/ui/DependencyService.h"
#include "support/RunTask.h"
#include "support/TempDataDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace penmark;
using penmark::host::AppDataFiles;

namespace {

// Built from the test data folder instead of AppDataFiles::FilesFolder(), so that a service
// writing somewhere else fails the comparisons.
QString filesFolder()
{
    return test::TempDataDir::File(QStringLiteral("files"));
}

// Reads past the service, straight from disk. A file that cannot be opened gives "<missing>",
// which keeps it distinct from an empty file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(AppDataFilesTest, NamesStayInsideTheFilesFolder)
{
    struct Case
    {
        const char* label;
        QString name;
        std::optional<QString> expected; // relative to the files folder
    };
    const QString root = filesFolder();
    // "jobs/../../x" goes down one level and up two, so it ends beside the files folder. The
    // "-other" sibling begins with the same characters as the root, so a plain prefix comparison
    // would let it in. The NUL name needs its explicit length of 12 (7 + 1 + 4 bytes), because the
    // conversion would otherwise stop at "doc.pdf" and test an ordinary name.
    const Case cases[] = {
        {"bare name", "doc.pdf", QString("doc.pdf")},
        {"sub-folder", "jobs/doc.pdf", QString("jobs/doc.pdf")},
        {"absolute inside", root + "/doc.pdf", QString("doc.pdf")},
        {"parent step", "../x", std::nullopt},
        {"hidden parent step", "jobs/../../x", std::nullopt},
        {"absolute outside", "/etc/passwd", std::nullopt},
        {"sibling with the same prefix", root + "-other/x", std::nullopt},
        {"the folder itself", root, std::nullopt},
        {"NUL", QString::fromUtf8("doc.pdf\0.txt", 12), std::nullopt},
        {"empty", "", std::nullopt},
    };
    test::RecordingLogger logger;
    AppDataFiles files;
    for (const Case& c : cases) {
        const auto path = files.GetFullPath(c.name);
        if (c.expected) {
            // An accepted name comes back as an absolute path, so the one that was already
            // absolute is returned unchanged.
            EXPECT_EQ(path, root + u'/' + *c.expected) << c.label;
        } else {
            EXPECT_FALSE(path.has_value()) << c.label;
            // Each operation is tried with the refused name as well, since a check in GetFullPath
            // alone would not show that writing, reading and extending obey it.
            EXPECT_FALSE(files.WriteStream(c.name, "x")) << c.label;
            EXPECT_FALSE(files.OpenStream(c.name, 0).has_value()) << c.label;
            EXPECT_EQ(files.OpenToExtend(c.name), nullptr) << c.label;
        }
    }
    EXPECT_TRUE(logger.Contains(QStringLiteral("refused")));
    // Both parent-step names would resolve to this path, one level above the files folder.
    EXPECT_FALSE(QFile::exists(test::TempDataDir::File("x")));
}

TEST(AppDataFilesTest, WrittenFilesReadBackAndArePrivate)
{
    AppDataFiles files;
    // The test never creates "jobs", so the write has to make the sub-folder itself.
    ASSERT_TRUE(files.WriteStream(QStringLiteral("jobs/doc.pdf"), "%PDF-1.7 content"));
    EXPECT_EQ(files.OpenStream(QStringLiteral("jobs/doc.pdf"), 0), QByteArray("%PDF-1.7 content"));
    const auto fullPath = files.GetFullPath(QStringLiteral("jobs/doc.pdf"));
    // The second argument goes with the kind of name: 0 is used with the relative name, 1 with the
    // full path, and both must reach the same bytes.
    EXPECT_EQ(files.OpenStream(*fullPath, 1), QByteArray("%PDF-1.7 content"));
    EXPECT_TRUE(test::isPrivate(*fullPath));

    EXPECT_FALSE(files.OpenStream(QStringLiteral("missing.pdf"), 0).has_value());
    // The file exists here, so it is the argument 2 that is turned down, not the name.
    EXPECT_FALSE(files.OpenStream(QStringLiteral("jobs/doc.pdf"), 2).has_value());
}

// A write that fails part-way leaves the old content and no temporary file.
TEST(AppDataFilesTest, FailedWriteKeepsTheOldContent)
{
    AppDataFiles files;
    ASSERT_TRUE(files.WriteStream(QStringLiteral("doc.pdf"), "old complete document"));
    const QString path = *files.GetFullPath(QStringLiteral("doc.pdf"));
    // Stands in for the step that writes the data: 2048 of the 4096 bytes reach the device before
    // -1 reports the failure, so there is partial output to get rid of.
    auto failHalfWay = [](QIODevice& device, const QByteArray& data) -> qint64 {
        device.write(data.left(data.size() / 2));
        return -1;
    };
    QString error;
    EXPECT_FALSE(AtomicFile::Write(path, QByteArray(4096, 'n'), &error, failHalfWay));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(path), "old complete document");
    EXPECT_EQ(QDir(filesFolder()).entryList(QDir::Files), QStringList{"doc.pdf"});
}

TEST(AppDataFilesTest, ExtendedFileIsTheOriginalFollowedByTheAppendedBytes)
{
    AppDataFiles files;
    // Several blocks of the file system, and not a whole number of them.
    QByteArray original(100 * 1024 + 17, Qt::Uninitialized);
    // The pattern repeats every 251 bytes, which does not line up with power-of-two block sizes,
    // so a block copied twice or to the wrong place changes the content.
    for (qsizetype i = 0; i < original.size(); ++i)
        original[i] = char(i * 7 % 251);
    ASSERT_TRUE(files.WriteStream(QStringLiteral("jobs/doc.pdf"), original));
    const QString path = *files.GetFullPath(QStringLiteral("jobs/doc.pdf"));

    std::unique_ptr<QIODevice> opened = files.OpenToExtend(QStringLiteral("jobs/doc.pdf"));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->size(), original.size());
    // Leaves the device at position 8. WriteExtended must still produce the whole original, not
    // just what follows the read position.
    EXPECT_EQ(opened->read(8), original.left(8));
    ASSERT_TRUE(files.WriteExtended(QStringLiteral("jobs/doc.pdf"), *opened, "update 1"));
    EXPECT_EQ(readFile(path), original + "update 1");
    EXPECT_TRUE(test::isPrivate(path));
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{"doc.pdf"});

    // A second update on top.
    opened = files.OpenToExtend(QStringLiteral("jobs/doc.pdf"));
    // The device is fetched anew because the earlier one stands for the file as it was before
    // "update 1".
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(files.WriteExtended(QStringLiteral("jobs/doc.pdf"), *opened, "update 2"));
    EXPECT_EQ(readFile(path), original + "update 1update 2");
}

// A file changed in place after it was opened is not extended: the appended
// bytes belong to the content that was read.
TEST(AppDataFilesTest, FileChangedSinceItWasOpenedIsNotExtended)
{
    struct Case
    {
        const char* label;
        // Receives the file open for reading and writing, positioned at its start.
        std::function<void(QFile&)> change;
    };
    const Case cases[] = {
        {"shortened", [](QFile& file) { file.resize(4); }},
        {"lengthened", [](QFile& file) { file.seek(file.size()), file.write("more"); }},
        {"rewritten with as many bytes",
         [](QFile& file) {
             // Both texts are 16 bytes long, so the size stays the same and cannot give the change
             // away.
             file.write("CHANGED CONTENT!");
             // Must come before the time is set: bytes still in the buffer would be written at
             // close and move the modification time back to now.
             file.flush();
             // At another time, so that the change shows whatever the clock's step.
             file.setFileTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime);
         }},
    };
    test::RecordingLogger logger;
    AppDataFiles files;
    for (const Case& c : cases) {
        ASSERT_TRUE(files.WriteStream(QStringLiteral("doc.pdf"), "original content"));
        const QString path = *files.GetFullPath(QStringLiteral("doc.pdf"));
        std::unique_ptr<QIODevice> opened = files.OpenToExtend(QStringLiteral("doc.pdf"));
        ASSERT_NE(opened, nullptr);
        // A second handle on the same file changes it in place while the first device stays open.
        // ReadWrite does not truncate, so each case starts from the full content.
        QFile other(path);
        ASSERT_TRUE(other.open(QIODevice::ReadWrite));
        c.change(other);
        // Closing writes out what is still buffered, as in the "lengthened" case, before the
        // changed content is read for comparison.
        other.close();
        const QByteArray changed = readFile(path);

        EXPECT_FALSE(files.WriteExtended(QStringLiteral("doc.pdf"), *opened, "update")) << c.label;
        // A refused update leaves the other writer's content as it is; it neither appends to it
        // nor brings the original back.
        EXPECT_EQ(readFile(path), changed) << c.label;
        EXPECT_EQ(QDir(filesFolder()).entryList(QDir::Files), QStringList{"doc.pdf"}) << c.label;
    }
    EXPECT_TRUE(logger.Contains(QStringLiteral("changed")));
}

// The name is folder, key and identifier joined by underscores. With the last identifier it would
// become "ctx_B_/../../../escape.txt", which climbs out of the files folder and then out of the
// data folder, so that write has to fail.
TEST(AppDataFilesTest, FormattedFileIsNamedFromFolderKeyAndIdentifier)
{
    AppDataFiles files;
    // There is no folder until SetFolder is called.
    EXPECT_FALSE(files.Folder().has_value());
    files.SetFolder(QStringLiteral("ctx"));
    ASSERT_TRUE(files.WriteFormattedFile("id1", "B", "7", "done"));
    EXPECT_EQ(readFile(filesFolder() + "/ctx_B_id1.txt"), "id=id1\nkey=B\nvalue=7\nstatus=done\n");
    // The identifier comes from a request: it must not steer the file elsewhere.
    EXPECT_FALSE(files.WriteFormattedFile("/../../../escape", "B", "7", "done"));
}

TEST(AppDataFilesTest, DataFileIsWrittenAndClearedThroughTheLookup)
{
    // The registry is shared by the whole process, so it is emptied first to keep out earlier
    // registrations, and again at the end for the tests that follow.
    ui::DependencyService::Clear();
    host::RegisterPlatformServices();
    auto service = ui::DependencyService::Get<IFileService>();
    ASSERT_NE(dynamic_cast<AppDataFiles*>(service.get()), nullptr);

    EXPECT_TRUE(service->ReadDataFile().isEmpty());
    // Bytes go in and text comes out: the two bytes c3 a9 must be decoded as UTF-8 into one
    // character.
    service->WriteDataFile(QByteArray("payload \xc3\xa9"));
    EXPECT_EQ(service->ReadDataFile(), QString::fromUtf8("payload \xc3\xa9"));
    // Takes no service as argument, so it has to find the registered one through the lookup.
    ClearDataFile();
    EXPECT_TRUE(service->ReadDataFile().isEmpty());
    ui::DependencyService::Clear();
}

// The header value of the certificate confirmation is kept for later
// starts, readable by the user only; a later confirmation replaces it.
TEST(AppDataFilesTest, TheHeaderValueIsKeptPrivatelyAndReadBack)
{
    test::RecordingLogger logger;
    {
        // This object is gone before the value is read again, so the later one can only get it
        // from disk.
        AppDataFiles files;
        EXPECT_TRUE(files.ReadHeaderValue().isEmpty());
        files.StoreHeaderValue(QStringLiteral("first é"));
        files.StoreHeaderValue(QStringLiteral("Model X / System 2"));
    }
    AppDataFiles later;
    EXPECT_EQ(later.ReadHeaderValue(), QStringLiteral("Model X / System 2"));
    const QString path = QDir(AppDataFiles::FilesFolder()).filePath(QStringLiteral("service-header.txt"));
    EXPECT_TRUE(test::isPrivate(path));

    // A value that cannot be kept is a failure, never a silent loss.
    ASSERT_TRUE(QFile::remove(path));
    // A folder standing at the file's path makes the write fail whatever rights the test runs
    // with. The file has to be removed first, because mkpath cannot replace it.
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_THROW(later.StoreHeaderValue(QStringLiteral("lost")), Error);
}

TEST(AppDataFilesTest, CredentialsGoToTheProtectedFilesOfTheFilesFolder)
{
    test::RecordingLogger logger;
    AppDataFiles files;
    EXPECT_FALSE(files.ReadCertificate().has_value());
    EXPECT_FALSE(files.ReadSecret().has_value());

    files.SaveCredentials("certificate bytes", "pa55word");
    EXPECT_EQ(files.ReadCertificate(), QByteArray("certificate bytes"));
    EXPECT_EQ(files.ReadSecret(), QStringLiteral("pa55word"));
    // Both files live in the files folder; the password never in the clear.
    const QDir folder(AppDataFiles::FilesFolder());
    const QStringList stored = folder.entryList(QDir::Files);
    // The exact count also keeps the loop below from passing on an empty folder.
    EXPECT_EQ(stored.size(), 2) << stored.join(' ').toStdString();
    for (const QString& name : stored) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("pa55word")) << name.toStdString();
    }
}

TEST(AppDataFilesTest, MembersWithoutADesktopStoreFailOpenly)
{
    test::RecordingLogger logger;
    AppDataFiles files;
    EXPECT_FALSE(files.StoreProtectedPassword(QStringLiteral("c2VjcmV0")));
    EXPECT_TRUE(files.GetDeviceIdCandidates().isEmpty());
    EXPECT_FALSE(logger.Contains(QStringLiteral("c2VjcmV0")));
    // Something must have been logged, otherwise the check that the argument stays out of the log
    // would prove nothing.
    EXPECT_FALSE(logger.lines.isEmpty());
}

TEST(AppDataFilesTest, PickFileAsksTheChooser)
{
    AppDataFiles files;
    // Replaces the dialog with a fixed answer. The path lies outside the files folder and is still
    // returned unchanged, so the name rules above do not apply to a picked file.
    files.SetFileChooser([] { return QStringLiteral("/home/user/contract.pdf"); });
    EXPECT_EQ(test::RunTask(files.PickFileAsync()), "/home/user/contract.pdf");
}
