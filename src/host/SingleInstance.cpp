#include "host/SingleInstance.h"

#include "deployment/HostTexts.h"
#include "platform/core/DataFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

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

} // namespace

QString SingleInstance::ServerName()
{
    QString name = QStringLiteral("%1-%2").arg(deployment::InstanceSocketName, QString::number(::getuid()));
    if (!qEnvironmentVariableIsEmpty(DataFolder::Variable)) {
        const QByteArray digest = QCryptographicHash::hash(DataFolder::Path().toUtf8(), QCryptographicHash::Sha256);
        name += QLatin1Char('-') + QString::fromLatin1(digest.toHex().left(16));
    }
    // The per-user runtime folder is owner-only; without one the socket goes
    // into the temporary folder (QLocalServer's default for a bare name).
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime).isDir() ? QDir(runtime).filePath(name) : name;
}

bool SingleInstance::HandOver(const HandOverMessage& message, const QString& serverName)
{
    // Encoding first: an oversized message fails before anything else happens.
    const QByteArray framed = message.Encode();
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    // A socket in a shared temporary folder could have been put there by
    // someone else: the kernel says who listens on it.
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
    return true;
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
