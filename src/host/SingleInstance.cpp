#include "host/SingleInstance.h"

#include "deployment/HostTexts.h"
#include "platform/core/DataFolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <functional>
#include <optional>

namespace penmark::host {

namespace {

Q_LOGGING_CATEGORY(instanceLog, "penmark.host.instance")

// The running process answers every message with one byte.
constexpr char acceptedReply = 'A';
constexpr char refusedReply = 'R';

constexpr int connectTimeoutMs = 3000;
constexpr int answerTimeoutMs = 10000;
// How often a process waiting for another one's start looks again.
constexpr int retryMs = 10;
// A sender must deliver its whole message within this time.
constexpr int defaultReceiveTimeoutMs = 5000;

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

} // namespace

QString SingleInstance::SocketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && privateFolder(runtime, FolderUse::AsItIs))
        return QDir::cleanPath(runtime);
    // The name is known to everybody: whatever another user put there first
    // is passed over, and so is anything that is not a plain folder of ours.
    const QString shared = QDir(QDir::tempPath()).filePath(QStringLiteral("%1-%2").arg(
        deployment::InstanceSocketFolderPrefix, QString::number(::geteuid())));
    if (privateFolder(shared, FolderUse::MakeAndTighten))
        return QDir::cleanPath(shared);
    // The data folder is made private at start, before anybody listens.
    const QString data = DataFolder::Path();
    if (data.isEmpty())
        throw Error(QStringLiteral("No private folder is known for the socket of penmark."));
    return data;
}

QString SingleInstance::ServerName()
{
    QString name = deployment::InstanceSocketName;
    if (!qEnvironmentVariableIsEmpty(DataFolder::Variable)) {
        const QByteArray digest = QCryptographicHash::hash(DataFolder::Path().toUtf8(), QCryptographicHash::Sha256);
        name += QLatin1Char('-') + QString::fromLatin1(digest.toHex().left(16));
    }
    return QDir(SocketFolder()).filePath(name);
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
                                                          int waitMs, const QString& serverName)
{
    const QDeadlineTimer deadline(waitMs);
    std::unique_ptr<StartLock> lock;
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
            throw Error(QStringLiteral("No running penmark took the message within %1 seconds: another one is "
                                       "still starting or takes no connections; try again.")
                            .arg(waitMs / 1000));
        QThread::msleep(retryMs);
    }
}

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent)
    , m_serverName(std::move(serverName))
    , m_servedUser(::getuid())
    , m_receiveTimeoutMs(defaultReceiveTimeoutMs)
{
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::Listen()
{
    // Nobody answers on the name: whatever is left there is a crashed
    // process's socket (the start lock keeps live starters out meanwhile).
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setListenBacklogSize(ListenBacklog);
    if (!m_server->listen(m_serverName))
        throw Error(QStringLiteral("Cannot listen for other penmark processes on %1: %2")
                        .arg(m_serverName, m_server->errorString()));
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

QString SingleInstance::ListeningPath() const
{
    return m_server ? m_server->fullServerName() : QString();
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
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        QPointer<SingleInstance> self(this);
        const bool fromServedUser = peerUserId(socket->socketDescriptor()) == m_servedUser;
        new Connection(socket, fromServedUser, m_receiveTimeoutMs, [self](const HandOverMessage& message) {
            if (self)
                self->dispatch(message);
        });
    }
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
