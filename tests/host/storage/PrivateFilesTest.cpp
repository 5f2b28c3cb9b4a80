// Every file and folder the application makes is the user's alone, even
// though the tests run with the file-creation mask 022.
#include "host/storage/PrivateFileCheck.h"

#include "app/foundation/LocalDatabase.h"
#include "host/AppDelegate.h"
#include "host/CredentialFiles.h"
#include "host/StartLock.h"
#include "platform/core/DataFolder.h"
#include "platform/ui/ApplicationProperties.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace penmark;
using penmark::test::TempDataDir;

namespace {

// Makes something and answers the paths that must be private afterwards.
struct Case
{
    const char* name;
    std::function<QStringList()> make;
};

// Sets the mode after writing, because an explicit change of permissions is not reduced by the
// file-creation mask. Returns the path so the call can be used directly as an argument.
QString write(const QString& path, const QByteArray& content, QFile::Permissions permissions)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    file.close();
    QFile::setPermissions(path, permissions);
    return path;
}

constexpr QFile::Permissions wideFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

TEST(PrivateFiles, EverythingTheApplicationMakesIsOwnerOnly)
{
    // What must stay open while its files are checked.
    std::unique_ptr<LocalDatabase> database;
    std::unique_ptr<host::StartLock> lock;
    const Case cases[] = {
        {"every level of the data folder and of the database folder",
         [] {
             const QString root = TempDataDir::File("new/data");
             qputenv(DataFolder::Variable, root.toUtf8());
             // Asking for the path is what creates the folders. The delegate is a temporary, so
             // they have to outlast it.
             const QString database = host::AppDelegate(TempDataDir::File("topics.json"), nullptr).GetDataFolderPath();
             QStringList levels;
             // Walks up from the folder holding the returned path to the test folder, which the
             // test setup made and which is not checked. The loop ends only because the path lies
             // below that folder.
             for (QString level = QFileInfo(database).path(); level != TempDataDir::Path(); level = QFileInfo(level).path())
                 levels.append(level);
             EXPECT_EQ(levels.size(), 5) << levels.join(' ').toStdString(); // new, data and three database levels
             return levels;
         }},
        {"the database and the files SQLite makes beside it",
         [&database] {
             host::AppDelegate delegate(TempDataDir::File("topics.json"), nullptr);
             // Kept in the outer variable because SQLite removes the -wal and -shm files when the
             // last connection closes. A database local to this function would take them away
             // before the loop looks at them.
             database = std::make_unique<LocalDatabase>(delegate);
             EXPECT_TRUE(database->HasCollection());
             const QString path = database->Path();
             // While the database is open its write-ahead log and shared memory exist.
             EXPECT_TRUE(QFileInfo::exists(path + "-wal") && QFileInfo::exists(path + "-shm"));
             return QStringList{path, path + "-wal", path + "-shm"};
         }},
        {"the application properties, new and rewritten over a wide file",
         [] {
             // The "props" folder does not exist yet either, so saving has to create it, and its
             // mode is checked along with the file's.
             ui::ApplicationProperties fresh(TempDataDir::File("props/new.dat"));
             fresh.Set("key", 1);
             fresh.Save();
             // Starts from an existing 0644 file, so saving must tighten the mode and not carry
             // the old one over.
             ui::ApplicationProperties rewritten(write(TempDataDir::File("old.dat"), "x", wideFile));
             rewritten.Save();
             return QStringList{TempDataDir::File("props"), fresh.FilePath(), rewritten.FilePath()};
         }},
        {"the credential folder and files",
         [] {
             host::CredentialFiles files(TempDataDir::File("files/credentials"), "key text");
             files.SaveCredentials("certificate", "password");
             // Both folder levels are new, so the parent is checked as well as the credential
             // folder itself.
             return QStringList{TempDataDir::File("files"), TempDataDir::File("files/credentials"),
                                files.CertificatePath(), files.SecretPath()};
         }},
        {"the start lock",
         [&lock] {
             const QString path = TempDataDir::File("start.lock");
             // Constructing the lock is enough to make its file; it is never taken here.
             lock = std::make_unique<host::StartLock>(path);
             return QStringList{path};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to run before make(): the functions ask for their paths only when called, so these
        // fall into the folder begun here.
        TempDataDir::Begin();
        for (const QString& path : c.make()) {
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
            EXPECT_TRUE(test::isPrivate(path)) << path.toStdString() << " has mode " << std::oct
                                                << int(QFileInfo(path).permissions());
        }
    }
}

TEST(PrivateFiles, AWideDataFolderIsTightenedAtStart)
{
    const QString root = TempDataDir::File("wide");
    ASSERT_TRUE(QDir().mkdir(root));
    // Mode 0755, set explicitly so that the folder is open to others whatever the mask.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    qputenv(DataFolder::Variable, root.toUtf8());

    // The folder already exists, so the call must correct its mode as well as create missing ones.
    // isPrivate ignores the owner's execute bit, which a folder needs to be entered.
    EXPECT_EQ(DataFolder::EnsureExists(), root);
    EXPECT_TRUE(test::isPrivate(root));
}

} // namespace
