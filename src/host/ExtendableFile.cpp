/*
 * Extends a file by building a complete replacement beside it and renaming that into place.
 * OpenForReading must succeed first, because the state it notes is what Unchanged compares with
 * and what fixes the number of bytes copied. WriteExtended then copies, checks again, appends,
 * syncs and commits. Afterwards the object still has the replaced file open, so a further
 * extension needs a newly opened one.
 */
#include "host/ExtendableFile.h"

#include "platform/core/OwnerOnly.h"

#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace penmark::host {

namespace {

// Device and inode identify the file, and size and times its content. The change time is included
// because a program can set the modification time back, but doing so updates the change time.
bool sameState(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Copies the first `size` bytes of `in` to the start of `out`; false (errno
// set, or 0 when `in` ended early) when they cannot all be copied.
bool copyFront(int in, int out, qint64 size)
{
    loff_t from = 0;
    loff_t to = 0;
    while (from < size) {
        // The kernel advances both offsets by the bytes copied and leaves the descriptors' own
        // positions alone, so a partial copy simply continues with the rest.
        const ssize_t copied = ::copy_file_range(in, &from, out, &to, size_t(size - from), 0);
        if (copied > 0)
            continue;
        if (copied == 0) {
            // A cleared errno is the signal for an early end; WriteExtended turns it into its own
            // message instead of a system error.
            errno = 0;
            return false;
        }
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return false;
        // No kernel copy between these files: through a buffer, the same bytes.
        std::vector<char> buffer(std::size_t(1) << 20);
        // Continues at the offsets already reached, so bytes the kernel copied before it refused
        // are not copied twice.
        while (from < size) {
            const ssize_t got = ::pread(in, buffer.data(), std::min<size_t>(buffer.size(), size_t(size - from)), from);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                if (got == 0)
                    errno = 0;
                return false;
            }
            // A write may take only part of the buffer, so the rest is offered again before the
            // next read.
            for (ssize_t put = 0; put < got;) {
                const ssize_t written = ::pwrite(out, buffer.data() + put, size_t(got - put), to);
                if (written < 0 && errno == EINTR)
                    continue;
                if (written <= 0)
                    return false;
                put += written;
                to += written;
            }
            from += got;
        }
    }
    return true;
}

} // namespace

ExtendableFile::ExtendableFile(const QString& path)
    : QFile(path)
{
}

bool ExtendableFile::OpenForReading()
{
    if (!open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    if (::fstat(handle(), &m_opened) != 0 || !S_ISREG(m_opened.st_mode)) {
        close();
        return false;
    }
    return true;
}

bool ExtendableFile::Unchanged() const
{
    struct stat now{};
    return isOpen() && ::fstat(handle(), &now) == 0 && sameState(now, m_opened);
}

bool ExtendableFile::WriteExtended(const QString& target, const QByteArray& appended, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!Unchanged())
        return fail(QStringLiteral("the file changed after it was read"));

    QSaveFile file(target);
    if (!OwnerOnly::Open(file, QIODevice::WriteOnly))
        return fail(file.errorString());
    auto cancel = [&file, &fail](const QString& reason) {
        file.cancelWriting();
        file.commit(); // discards the temporary file
        return fail(reason);
    };
    const qint64 size = OpenedSize();
    if (!copyFront(handle(), file.handle(), size))
        return cancel(errno ? systemError() : QStringLiteral("the file ended early"));
    // A change while it was copied would leave a mix of both contents.
    if (!Unchanged())
        return cancel(QStringLiteral("the file changed while it was copied"));
    // The copy did not move the file position, so the seek is what puts the new bytes after it:
    // with 1000 bytes copied and 24 appended, they fill offsets 1000 to 1023. The flush hands Qt's
    // buffer to the system, since fsync covers only what has reached the descriptor.
    if (!file.seek(size) || file.write(appended) != appended.size() || !file.flush())
        return cancel(file.errorString());
    // The data must be on disk before the rename, or a power failure could leave the new name on
    // an incomplete file.
    if (::fsync(file.handle()) != 0)
        return cancel(systemError());
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace penmark::host
