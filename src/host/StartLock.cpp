#include "host/StartLock.h"

#include "platform/core/Error.h"
#include "platform/core/OwnerOnly.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace penmark::host {

StartLock::StartLock(const QString& path)
{
    if (!OwnerOnly::MakeFile(path))
        throw Error(QStringLiteral("The start lock %1 cannot be made.").arg(path));
    m_descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (m_descriptor < 0)
        throw Error(QStringLiteral("The start lock %1 cannot be opened.").arg(path));
}

StartLock::~StartLock()
{
    Release();
}

bool StartLock::TryTake()
{
    if (m_held)
        return true;
    if (m_descriptor < 0)
        return false;
    int result;
    do {
        result = ::flock(m_descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    m_held = result == 0;
    return m_held;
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
