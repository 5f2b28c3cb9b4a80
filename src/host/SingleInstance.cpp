#include "host/SingleInstance.h"

#include "deployment/HostTexts.h"
#include "platform/core/DataFolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <functional>
#include <optional>

namespace penmark::host {

namespace {

Q_LOGGING_CATEGORY(instanceLog, "penmark.host.instance")

// The running process answers every message with one byte.
constexpr char acceptedReply = 'A';
constexpr char refusedReply = 'R';

constexpr int connectTimeoutMs = 3000;
// The running penmark answers from its main thread, which a long step of
// its own (its start, a key derivation) may hold for a while.
constexpr int answerTimeoutMs = 30000;
// How often a process waiting for another one's start looks again.
constexpr int retryMs = 10;
// A sender must deliver its whole message within this time.
constexpr int defaultReceiveTimeoutMs = 5000;
// How soon a listener out of descriptors, with none of its own to free,
// tries again.
constexpr int exhaustedRetryMs = 100;
// A short temporary folder of every Linux system, for a socket name that is
// too long in the one TMPDIR names.
constexpr char shortTemporaryFolder[] = "/tmp";

// The user id of the process at the other end of a connected local socket,
// as the kernel recorded it when the connection (or the listener) was made.
std::optional<uint> peerUserId(qintptr descriptor)
{
    struct ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return std::nullopt;
    return uint(credentials.uid);
}

// Reads one framed message from a connection and answers it. Owns itself: it
// is a child of the socket, which deletes itself once the exchange is over.
class Connection : public QObject
{
public:
    // A connection of another user is refused before anything of it is read.
    Connection(QLocalSocket* socket, bool fromServedUser, int timeoutMs,
               std::function<void(const HandOverMessage&)> onMessage)
        : QObject(socket), m_socket(socket), m_onMessage(std::move(onMessage))
    {
        connect(socket, &QLocalSocket::readyRead, this, [this] { read(); });
        connect(socket, &QLocalSocket::disconnected, this, [this] {
            if (!m_done && !m_buffer.isEmpty())
                qCWarning(instanceLog, "Refused a message from another penmark process: it ended before it was complete.");
            m_done = true;
            m_socket->deleteLater();
        });
        if (!fromServedUser) {
            refuse("it comes from another user");
            return;
        }
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { refuse("it did not arrive in time"); });
        m_timer.start(timeoutMs);
        read();
    }

    // Whether the exchange is over (answered or refused); the connection
    // then waits only for the sender to hang up.
    bool Done() const { return m_done; }

    // Ends the connection at once, answering nothing: its descriptor is free
    // when this returns.
    void Drop()
    {
        m_done = true;
        m_timer.stop();
        m_buffer.clear();
        m_socket->abort();
        m_socket->deleteLater();
    }

private:
    void refuse(const char* reason)
    {
        qCWarning(instanceLog, "Refused a message from another penmark process: %s.", reason);
        finish(refusedReply);
    }

    void read()
    {
        if (m_done)
            return;
        std::optional<HandOverMessage> message;
        try {
            while (!message) {
                const QByteArray piece = m_socket->read(HandOverMessage::FrameBytesWanted(m_buffer));
                if (piece.isEmpty())
                    return;
                m_buffer += piece;
                message = HandOverMessage::DecodeFrame(m_buffer);
            }
        } catch (const Error& error) {
            return refuse(error.what());
        }
        if (m_socket->bytesAvailable() > 0)
            return refuse("it is followed by more data");
        finish(acceptedReply);
        m_onMessage(*message);
    }

    void finish(char reply)
    {
        m_done = true;
        m_timer.stop();
        m_buffer.clear();
        m_socket->write(&reply, 1);
        m_socket->flush();
        m_socket->disconnectFromServer();
    }

    QLocalSocket* m_socket;
    std::function<void(const HandOverMessage&)> m_onMessage;
    QTimer m_timer;
    QByteArray m_buffer;
    bool m_done = false;
};

enum class FolderUse
{
    AsItIs,         // the folder must exist and be closed to others already
    MakeAndTighten, // a missing folder is made, an open one of ours tightened
};

// Whether `path` is a folder the current user alone may use: a real folder
// (no link), owned by the user, with no rights for group and others.
bool privateFolder(const QString& path, FolderUse use)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    if (::lstat(name.constData(), &info) != 0) {
        if (errno != ENOENT || use != FolderUse::MakeAndTighten)
            return false;
        if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
            return false;
        if (::lstat(name.constData(), &info) != 0)
            return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return true;
    // Only the owner can change it, and a folder of ours in a folder with
    // the sticky bit cannot be swapped for another by anyone else.
    return use == FolderUse::MakeAndTighten && ::chmod(name.constData(), S_IRWXU) == 0;
}

// Whether a process listens on the local socket `address`: a connection to
// it is made (or its queue is full). The probe's connection ends at once.
bool somebodyListens(const sockaddr_un& address)
{
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    int result;
    do {
        result = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    const bool listens = result == 0 || errno == EAGAIN || errno == EINPROGRESS;
    ::close(probe);
    return listens;
}

} // namespace

QString SingleInstance::ServerName()
{
    QString name = deployment::InstanceSocketName;
    if (!qEnvironmentVariableIsEmpty(DataFolder::Variable)) {
        const QByteArray digest = QCryptographicHash::hash(DataFolder::Path().toUtf8(), QCryptographicHash::Sha256);
        name += QLatin1Char('-') + QString::fromLatin1(digest.toHex().left(16));
    }
    // The first private folder in which the whole path fits a socket name.
    QString firstPrivate;
    const auto fits = [&name, &firstPrivate](const QString& folder) {
        if (firstPrivate.isEmpty())
            firstPrivate = folder;
        return size_t(QFile::encodeName(QDir(folder).filePath(name)).size()) < sizeof(sockaddr_un::sun_path);
    };
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && privateFolder(runtime, FolderUse::AsItIs) &&
        fits(QDir::cleanPath(runtime)))
        return QDir(QDir::cleanPath(runtime)).filePath(name);
    // The name is known to everybody: whatever another user put there first
    // is passed over, and so is anything that is not a plain folder of ours.
    // A temporary folder with a long path is followed by the short one.
    const QString shared =
        QStringLiteral("%1-%2").arg(deployment::InstanceSocketFolderPrefix, QString::number(::geteuid()));
    QStringList temporaries{QDir::cleanPath(QDir::tempPath())};
    if (!temporaries.contains(QLatin1String(shortTemporaryFolder)))
        temporaries.append(QLatin1String(shortTemporaryFolder));
    for (const QString& temporary : temporaries) {
        const QString folder = QDir(temporary).filePath(shared);
        if (privateFolder(folder, FolderUse::MakeAndTighten) && fits(folder))
            return QDir(folder).filePath(name);
    }
    // The data folder is made private at start, before anybody listens.
    const QString data = DataFolder::Path();
    if (!data.isEmpty() && fits(data))
        return QDir(data).filePath(name);
    if (firstPrivate.isEmpty())
        throw Error(QStringLiteral("No private folder is known for the socket of penmark."));
    // Too long everywhere: listening says so.
    return QDir(firstPrivate).filePath(name);
}

SingleInstance::Delivery SingleInstance::HandOver(const HandOverMessage& message, const QString& serverName)
{
    // Encoding first: an oversized message fails before anything else happens.
    const QByteArray framed = message.Encode();
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(connectTimeoutMs)) {
        switch (socket.error()) {
        case QLocalSocket::ServerNotFoundError:
        case QLocalSocket::ConnectionRefusedError:
            return Delivery::NobodyListens;
        case QLocalSocket::SocketAccessError:
            throw Error(QStringLiteral("The socket %1 cannot be used: %2").arg(serverName, socket.errorString()));
        default:
            // Its queue of connections is full, or the connection took too long.
            return Delivery::ListenerBusy;
        }
    }
    // The kernel says who listens on the socket.
    if (peerUserId(socket.socketDescriptor()) != ::getuid())
        throw Error(QStringLiteral("The socket %1 belongs to another user; nothing was handed to it.")
                        .arg(socket.fullServerName()));
    socket.write(framed);
    if (!socket.waitForBytesWritten(answerTimeoutMs))
        throw Error(QStringLiteral("Cannot send to the running Penmark: %1").arg(socket.errorString()));
    char reply = 0;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(answerTimeoutMs))
            throw Error(QStringLiteral("The running Penmark does not answer."));
    }
    socket.getChar(&reply);
    if (reply != acceptedReply)
        throw Error(QStringLiteral("The running Penmark refused the message."));
    return Delivery::Accepted;
}

std::unique_ptr<StartLock> SingleInstance::HandOverOrLock(const HandOverMessage& message,
                                                          const std::function<std::unique_ptr<StartLock>()>& openLock,
                                                          int waitMs, const QString& serverName,
                                                          const std::function<void()>& onWait)
{
    const QDeadlineTimer deadline(waitMs);
    std::unique_ptr<StartLock> lock;
    bool waiting = false;
    for (;;) {
        Delivery delivery = HandOver(message, serverName);
        if (delivery == Delivery::Accepted)
            return nullptr;
        if (delivery == Delivery::NobodyListens) {
            if (!lock)
                lock = openLock();
            if (lock->TryTake()) {
                // Another process may have started listening meanwhile; it
                // released the lock only after it listened.
                delivery = HandOver(message, serverName);
                if (delivery == Delivery::Accepted)
                    return nullptr;
                if (delivery == Delivery::NobodyListens)
                    return lock;
                lock.reset();
            }
        }
        if (deadline.hasExpired())
            throw Error(QStringLiteral("Another penmark holds this data folder but took no message within %1 "
                                       "seconds (it is still starting, or it takes no connections); this one does "
                                       "not start. Try again.")
                            .arg(QString::number(waitMs / 1000.0)));
        if (!std::exchange(waiting, true) && onWait)
            onWait();
        QThread::msleep(retryMs);
    }
}

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent)
    , m_fixedName(std::move(serverName))
    , m_servedUser(::getuid())
    , m_receiveTimeoutMs(defaultReceiveTimeoutMs)
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &SingleInstance::retry);
    // Whole seconds are precise enough: the system may bundle the wake-up
    // with others.
    m_nameCheck.setTimerType(Qt::VeryCoarseTimer);
    m_nameCheck.setInterval(NameCheckMs);
    connect(&m_nameCheck, &QTimer::timeout, this, &SingleInstance::checkName);
    m_clock.start();
}

SingleInstance::~SingleInstance()
{
    closeListener();
}

QString SingleInstance::wantedName() const
{
    return m_fixedName.isEmpty() ? ServerName() : m_fixedName;
}

void SingleInstance::Listen()
{
    const QString name = wantedName();
    if (const QString failure = listenNow(name); !failure.isEmpty())
        throw Error(QStringLiteral("Cannot listen for other penmark processes on %1: %2").arg(name, failure));
    m_nameCheck.start();
}

QString SingleInstance::listenNow(const QString& name)
{
    const QByteArray path = QFile::encodeName(name);
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return QStringLiteral("the name is too long for a local socket");
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // Whatever is left on the name is a crashed process's socket or
    // something a cleaner or another program put there, and goes; but a
    // socket on which a process listens is never taken away from it. The
    // start lock keeps every other penmark of this data folder from
    // listening, so that process is not one of ours.
    if (somebodyListens(address))
        return QStringLiteral("another process listens on it");
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::unlink(path.constData());
    struct stat bound = {};
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::lstat(path.constData(), &bound) != 0 ||
        ::listen(descriptor, ListenBacklog) != 0) {
        const QString failure = QString::fromLocal8Bit(std::strerror(errno));
        ::close(descriptor);
        return failure;
    }
    // The new socket listens: the old one (whose name is gone, or elsewhere)
    // hands over the connections in its queue, as many as may be held, then
    // closes.
    if (m_listener >= 0) {
        int waiting;
        while (m_connections.size() < MaxHeldConnections &&
               (waiting = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0)
            adopt(waiting);
        closeListener();
    }
    m_listener = descriptor;
    m_boundName = name;
    m_boundDevice = bound.st_dev;
    m_boundInode = bound.st_ino;
    m_notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return QString();
}

void SingleInstance::closeListener()
{
    if (m_listener < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_listener);
    m_listener = -1;
    // The name is removed only while it is still this listener's socket.
    if (leadsToListener(m_boundName))
        ::unlink(QFile::encodeName(m_boundName).constData());
}

bool SingleInstance::leadsToListener(const QString& name) const
{
    struct stat named = {};
    return !name.isEmpty() && ::lstat(QFile::encodeName(name).constData(), &named) == 0 &&
           named.st_dev == m_boundDevice && named.st_ino == m_boundInode;
}

void SingleInstance::checkName()
{
    QString name;
    try {
        name = wantedName();
    } catch (const Error&) {
        return; // no private folder is known now: the socket stays where it is
    }
    if (m_listener >= 0 && name == m_boundName && leadsToListener(name))
        return;
    QString why;
    if (m_listener < 0)
        why = QStringLiteral("The hand-over listener does not listen");
    else if (name != m_boundName)
        why = QStringLiteral("The hand-over socket belongs in another folder now (%1)").arg(name);
    else if (struct stat named = {}; ::lstat(QFile::encodeName(name).constData(), &named) != 0)
        why = QStringLiteral("The hand-over socket %1 was removed").arg(name);
    else
        why = QStringLiteral("Something else took the place of the hand-over socket %1").arg(name);
    listenAgain(name, why);
}

void SingleInstance::listenAgain(const QString& name, const QString& why)
{
    if (const QString failure = listenNow(name); !failure.isEmpty()) {
        // Tried again at the next look at the name; said once.
        if (!std::exchange(m_relistenFailed, true))
            warn(QStringLiteral("%1; the hand-over listener cannot listen on %2 (%3). It tries again every %4 s.")
                     .arg(why, name, failure, QString::number(NameCheckMs / 1000)));
        return;
    }
    m_relistenFailed = false;
    warn(QStringLiteral("%1; the hand-over listener listens again on %2.").arg(why, name));
}

QString SingleInstance::ListeningPath() const
{
    return m_listener >= 0 ? m_boundName : QString();
}

int SingleInstance::HeldConnections() const
{
    return int(std::count_if(m_connections.begin(), m_connections.end(),
                             [](const Held& held) { return !held.connection.isNull(); }));
}

void SingleInstance::SetServedUser(uint userId)
{
    m_servedUser = userId;
}

void SingleInstance::SetReceiveTimeout(int milliseconds)
{
    m_receiveTimeoutMs = milliseconds;
}

void SingleInstance::acceptConnections()
{
    while (m_listener >= 0) {
        m_connections.removeIf([](const Held& held) { return held.connection.isNull(); });
        if (m_connections.isEmpty())
            m_crowded = m_exhausted = false; // the flood is over: the next one is reported again
        if (m_connections.size() >= MaxHeldConnections) {
            // A flood: a connection held for HeldGraceMs makes room (one
            // whose exchange is over at once). Until then the connections
            // wait in the kernel: a burst of senders is served, not dropped.
            if (!std::exchange(m_crowded, true))
                warn(QStringLiteral("More than %1 connections reached the hand-over listener at once; those held "
                                    "longest are dropped to make room.")
                         .arg(MaxHeldConnections));
            if (const qint64 waitMs = dropOldest(false); waitMs > 0) {
                m_notifier->setEnabled(false);
                m_retry.start(int(waitMs));
                return;
            }
        }
        const int descriptor = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (descriptor >= 0) {
            adopt(descriptor);
            continue;
        }
        switch (errno) {
        case EINTR:
        case ECONNABORTED:
        case EPROTO:
            continue;
        case EAGAIN:
#if EAGAIN != EWOULDBLOCK
        case EWOULDBLOCK:
#endif
            return;
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM: {
            // Out of descriptors (or memory). What this listener holds is let
            // go first; with nothing of its own to free, it waits a moment
            // while the connections queue in the kernel.
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            const bool freed = !m_connections.isEmpty();
            if (freed)
                dropOldest(true);
            if (!std::exchange(m_exhausted, true))
                warn(QStringLiteral("The hand-over listener cannot take a connection (%1); it drops the oldest ones "
                                    "and goes on listening.")
                         .arg(reason));
            if (freed)
                continue;
            m_notifier->setEnabled(false);
            m_retry.start(exhaustedRetryMs);
            return;
        }
        default: {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            closeListener();
            listenAgain(m_boundName, QStringLiteral("The hand-over listener failed (%1)").arg(reason));
            return;
        }
        }
    }
}

void SingleInstance::retry()
{
    if (m_listener < 0)
        return;
    m_notifier->setEnabled(true);
    acceptConnections();
}

void SingleInstance::adopt(int descriptor)
{
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(descriptor, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        ::close(descriptor);
        delete socket;
        return;
    }
    QPointer<SingleInstance> self(this);
    const bool fromServedUser = peerUserId(descriptor) == m_servedUser;
    auto* connection = new Connection(socket, fromServedUser, m_receiveTimeoutMs, [self](const HandOverMessage& message) {
        if (self)
            self->dispatch(message);
    });
    m_connections.append({connection, m_clock.elapsed()});
}

qint64 SingleInstance::dropOldest(bool now)
{
    // An exchange that is over goes first: its answer is on its way already.
    auto oldest = std::find_if(m_connections.begin(), m_connections.end(), [](const Held& held) {
        return held.connection && static_cast<Connection*>(held.connection.data())->Done();
    });
    if (oldest == m_connections.end()) {
        oldest = std::find_if(m_connections.begin(), m_connections.end(),
                              [](const Held& held) { return !held.connection.isNull(); });
        if (oldest == m_connections.end())
            return 0;
        if (const qint64 left = oldest->acceptedMs + HeldGraceMs - m_clock.elapsed(); !now && left > 0)
            return left;
    }
    static_cast<Connection*>(oldest->connection.data())->Drop();
    m_connections.erase(oldest);
    return 0;
}

void SingleInstance::warn(const QString& text)
{
    qCWarning(instanceLog, "%s", qUtf8Printable(text));
    Q_EMIT ListenerWarning(text);
}

void SingleInstance::dispatch(const HandOverMessage& message)
{
    switch (message.kind) {
    case HandOverMessage::Kind::Activate:
        Q_EMIT ActivationRequested();
        break;
    case HandOverMessage::Kind::Link:
        Q_EMIT LinkReceived(message.link, message.sourceApplication);
        break;
    case HandOverMessage::Kind::Push:
        Q_EMIT PushReceived(message.payload);
        break;
    }
}

} // namespace penmark::host
