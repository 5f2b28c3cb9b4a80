#include "platform/core/OwnerOnly.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace penmark {

namespace {

constexpr QFileDevice::Permissions groupAndOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

void OwnerOnly::RestrictProcess()
{
    ::umask(S_IRWXG | S_IRWXO);
}

bool OwnerOnly::MakeFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The missing levels, outermost first.
    QStringList missing;
    for (QString level = clean; !QFileInfo(level).isDir(); level = QFileInfo(level).path()) {
        if (QFileInfo(level).exists() || QFileInfo(level).isSymLink())
            return false; // a file (or a dangling link) is in the way
        missing.prepend(level);
        if (QFileInfo(level).path() == level)
            return false;
    }
    for (const QString& level : std::as_const(missing)) {
        const QByteArray name = QFile::encodeName(level);
        // A concurrent start may make the same level meanwhile: that is fine.
        if (::mkdir(name.constData(), S_IRWXU) != 0 && !(errno == EEXIST && QFileInfo(level).isDir()))
            return false;
    }
    return true;
}

bool OwnerOnly::Tighten(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QFileDevice::Permissions permissions = info.permissions();
    if (!(permissions & groupAndOthers))
        return true;
    return QFile::setPermissions(path, permissions & ~groupAndOthers);
}

QStringList OwnerOnly::TightenTree(const QString& folder)
{
    QStringList failed;
    // Without FollowSymlinks the iterator does not descend through a link.
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QByteArray name = QFile::encodeName(path);
        struct stat info = {};
        if (::lstat(name.constData(), &info) != 0) {
            if (errno != ENOENT) // gone meanwhile: nothing left to keep private
                failed.append(path);
            continue;
        }
        if (S_ISLNK(info.st_mode) || (info.st_mode & (S_IRWXG | S_IRWXO)) == 0)
            continue;
        if (::chmod(name.constData(), info.st_mode & 07777 & ~mode_t(S_IRWXG | S_IRWXO)) != 0)
            failed.append(path);
    }
    return failed;
}

bool OwnerOnly::MakeFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == EEXIST && Tighten(path);
}

bool OwnerOnly::Open(QFileDevice& file, QIODevice::OpenMode mode)
{
    auto* plain = qobject_cast<QFile*>(&file);
    if (!(plain ? plain->open(mode, FileMode) : file.open(mode)))
        return false;
    // On an open QSaveFile this changes its temporary file, before the first byte.
    if (!(mode & QIODevice::WriteOnly) || file.setPermissions(FileMode))
        return true;
    if (auto* save = qobject_cast<QSaveFile*>(&file)) {
        save->cancelWriting();
        save->commit(); // discards the temporary file
    } else {
        file.close();
    }
    return false;
}

} // namespace penmark
