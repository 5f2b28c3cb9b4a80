#include "platform/core/OwnerOnly.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace penmark {

namespace {

constexpr QFileDevice::Permissions groupAndOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::WriteOther | QFileDevice::ExeOther;

struct LinkReporting
{
    std::mutex mutex;
    OwnerOnly::LinkReporter reporter;
};

LinkReporting& linkReporting()
{
    static LinkReporting reporting;
    return reporting;
}

// The open(2) flags of a QFile opened for writing with `mode`, as QFile
// itself would use them.
int writeFlags(QIODevice::OpenMode mode)
{
    int flags = (mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY;
    if (!(mode & QIODevice::ExistingOnly))
        flags |= O_CREAT;
    if (mode & QIODevice::NewOnly)
        flags |= O_EXCL;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    // Writing alone truncates, as QFile does.
    if ((mode & QIODevice::Truncate) ||
        (mode & (QIODevice::ReadOnly | QIODevice::Append | QIODevice::NewOnly)) == 0)
        flags |= O_TRUNC;
    return flags;
}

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

int OwnerOnly::OpenDescriptor(const QString& path, int flags)
{
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int descriptor =
            ::open(name.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (descriptor >= 0) {
            struct stat info = {};
            const bool regular = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
            const bool kept = regular && ((info.st_mode & (S_IRWXG | S_IRWXO)) == 0 ||
                                          ::fchmod(descriptor, info.st_mode & 07777 & ~mode_t(S_IRWXG | S_IRWXO)) == 0);
            const int status = kept ? ::fcntl(descriptor, F_GETFL) : -1;
            if (status != -1 && ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) == 0)
                return descriptor;
            ::close(descriptor);
            if (regular)
                return -1;
        } else if (errno != ELOOP && errno != ENXIO && errno != EWOULDBLOCK) {
            return -1;
        }
        // A link, a FIFO, a socket or a device stands there (or stood:
        // another process may have moved it meanwhile).
        if (attempt == 0)
            MoveAside(path);
    }
    return -1;
}

bool OwnerOnly::MakeFile(const QString& path)
{
    const int descriptor = OpenDescriptor(path, O_RDONLY | O_CREAT);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

bool OwnerOnly::Open(QFileDevice& file, QIODevice::OpenMode mode)
{
    auto* save = qobject_cast<QSaveFile*>(&file);
    auto* plain = qobject_cast<QFile*>(&file);
    if ((mode & QIODevice::WriteOnly) && plain && !qobject_cast<QTemporaryFile*>(&file)) {
        const int descriptor = OpenDescriptor(plain->fileName(), writeFlags(mode));
        if (descriptor < 0)
            return false;
        if (!plain->open(descriptor, mode, QFileDevice::AutoCloseHandle)) {
            ::close(descriptor);
            return false;
        }
        return true;
    }
    // QSaveFile writes to what a link at its name points to.
    if (save && (mode & QIODevice::WriteOnly))
        MoveAside(save->fileName());
    if (!(plain ? plain->open(mode, FileMode) : file.open(mode)))
        return false;
    // On an open QSaveFile this changes its temporary file, before the first byte.
    if (!(mode & QIODevice::WriteOnly) || file.setPermissions(FileMode))
        return true;
    if (save) {
        save->cancelWriting();
        save->commit(); // discards the temporary file
    } else {
        file.close();
    }
    return false;
}

QString OwnerOnly::MoveAside(const QString& path)
{
    struct stat info = {};
    // A folder is left alone: nothing reads or writes through it, and
    // writing the file fails.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))
        return QString();
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
    const QString base = path + (S_ISLNK(info.st_mode) ? QStringLiteral(".link-") : QStringLiteral(".bad-")) + stamp;
    QString aside = base;
    for (int counter = 2; ::lstat(QFile::encodeName(aside).constData(), &info) == 0; ++counter)
        aside = base + QStringLiteral("-%1").arg(counter);
    // rename(2) moves a link itself, never what it points to.
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return QString();
    LinkReporter reporter;
    {
        std::lock_guard lock(linkReporting().mutex);
        reporter = linkReporting().reporter;
    }
    if (reporter)
        reporter(path, aside);
    else
        qWarning().noquote() << QStringLiteral("A link or something else than a file stood at %1, where a file of the "
                                               "application belongs; it was moved to %2 and a fresh file is used.")
                                    .arg(path, aside);
    return aside;
}

void OwnerOnly::SetLinkReporter(LinkReporter reporter)
{
    std::lock_guard lock(linkReporting().mutex);
    linkReporting().reporter = std::move(reporter);
}

} // namespace penmark
