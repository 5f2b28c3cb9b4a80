#include "host/StartLock.h"

#include "platform/core/Error.h"
#include "platform/core/OwnerOnly.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace penmark::host {

namespace {
// How often a waiting start looks at the lock again.
constexpr int retryMs = 10;
} // namespace

StartLock::StartLock(const QString& path, int timeoutMs)
{
    if (!OwnerOnly::MakeFile(path))
        throw Error(QStringLiteral("The start lock %1 cannot be made.").arg(path));
    m_descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (m_descriptor < 0)
        throw Error(QStringLiteral("The start lock %1 cannot be opened.").arg(path));
    const QDeadlineTimer deadline(timeoutMs);
    while (::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
            Release();
            throw Error(QStringLiteral("Another penmark process is starting; try again."));
        }
        QThread::msleep(retryMs);
    }
}

StartLock::~StartLock()
{
    Release();
}

void StartLock::Release()
{
    if (m_descriptor < 0)
        return;
    // Closing the only descriptor of the open file releases the lock.
    ::close(m_descriptor);
    m_descriptor = -1;
}

} // namespace penmark::host
