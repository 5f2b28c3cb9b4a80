/*
 * Gives the application logger its storage as named files, each name being resolved by
 * CombinePath. WriteText and AppendText take the logger's lock, so a replacement and an append do
 * not overlap; reading, deleting and the size query take none. Failures come back as return
 * values, because logging them here would lead back into the logger.
 */
#include "host/FileStore.h"

#include "app/foundation/AtomicFile.h"
#include "platform/core/DataFolder.h"
#include "platform/core/OwnerOnly.h"
#include "deployment/FoundationTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

namespace penmark::host {

namespace {
// The free-name search gives up here and takes a GUID instead of a counter.
constexpr int MaximumCounter = 100000;
} // namespace

const QString FileStore::LineSuffix = QStringLiteral("\n");

FileStore::FileStore()
{
    ConfigureDefaults();
}

FileStore::FileStore(const QString& dataFolder)
    : AppLogger(dataFolder)
{
    DataFolder::Ensure(dataFolder);
    ConfigureDefaults();
}

qint64 FileStore::GetFileSizeKb(const QString& name)
{
    if (name.isEmpty())
        return -1;
    const QFileInfo info(CombinePath(name));
    if (!info.exists() || !info.isFile())
        return -1;
    // Rounds to the nearest KB, with halves going up: 511 bytes give 0, 512 give 1 and 1536 give
    // 2. A result of 0 therefore does not mean an empty file.
    return static_cast<qint64>(std::llround(static_cast<double>(info.size()) / 1024.0));
}

// The name is found but not reserved: until a file is created under it, a second call returns the
// same one.
QString FileStore::GetFreeFileName(const QString& baseName)
{
    const QString format(deployment::LogFileNameFormat);
    for (int counter = 1; counter <= MaximumCounter; ++counter) {
        const QString name = format.arg(baseName).arg(counter);
        if (!QFileInfo::exists(CombinePath(name)))
            return name;
    }
    return format.arg(baseName, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

bool FileStore::DeleteFile(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QString path = CombinePath(name);
    // An already missing file counts as deleted. The existence test follows links, so a link whose
    // target is gone looks missing; the second test catches it, and the link itself is removed.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    return QFile::remove(path);
}

QString FileStore::ReadText(const QString& name)
{
    if (name.isEmpty())
        return QString();
    // A log file or index is read only as a regular file of its own: never
    // through a link standing at its name, nor from a FIFO or a device.
    const int descriptor = ::open(QFile::encodeName(CombinePath(name)).constData(),
                                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return QString();
    QFile file;
    struct stat info = {};
    // The type is checked on the open descriptor, so the file cannot be exchanged between check
    // and read. QFile closes the descriptor only after a successful open, hence the close by hand
    // in this branch.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

bool FileStore::WriteText(const QString& name, const QString& text)
{
    if (name.isEmpty())
        return false;
    std::lock_guard guard(LockObject());
    return AtomicFile::Write(CombinePath(name), text.toUtf8());
}

bool FileStore::AppendText(const QString& name, const QString& text)
{
    if (name.isEmpty())
        return false;
    std::lock_guard guard(LockObject());
    QFile file(CombinePath(name));
    if (!OwnerOnly::Open(file, QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = (text + LineSuffix).toUtf8();
    // The count is compared in bytes, not characters: "é" with its line ending is three bytes in
    // UTF-8.
    return file.write(bytes) == bytes.size();
}

} // namespace penmark::host
