#include "host/StartLock.h"

#include "platform/core/Error.h"
#include "platform/core/OwnerOnly.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace penmark::host {

namespace {

// How often a lock file swapped under a taker is opened anew before it gives up.
constexpr int reopenAttempts = 8;

} // namespace

StartLock::StartLock(const QString& path)
    : m_path(path)
{
    if (!reopen())
        throw Error(QStringLiteral("The start lock %1 cannot be made or opened.").arg(path));
}

StartLock::~StartLock()
{
    Release();
}

bool StartLock::reopen()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = OwnerOnly::OpenDescriptor(m_path, O_RDWR | O_CREAT);
    return m_descriptor >= 0;
}

bool StartLock::TryTake()
{
    if (m_held)
        return true;
    for (int attempt = 0; m_descriptor >= 0 && attempt < reopenAttempts; ++attempt) {
        int result;
        do {
            result = ::flock(m_descriptor, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        if (result != 0)
            return false;
        // The lock counts only while the name still leads to the locked file.
        struct stat locked = {};
        struct stat named = {};
        if (::fstat(m_descriptor, &locked) == 0 && ::lstat(QFile::encodeName(m_path).constData(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            m_held = true;
            return true;
        }
        if (!reopen())
            return false;
    }
    return false;
}

void StartLock::Release()
{
    if (m_descriptor < 0)
        return;
    // Closing the only descriptor of the open file releases the lock.
    ::close(m_descriptor);
    m_descriptor = -1;
    m_held = false;
}

} // namespace penmark::host
