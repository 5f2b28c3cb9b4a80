/*
 * Serves HTTPS on the loopback address. The listener wraps each accepted descriptor in a TLS
 * socket and gives it to a PeerConnection together with a callback into Answer, which records the
 * request, tells the observer and then searches the routes. The optional proxy is a separate
 * listener with its own record of requests.
 */
#include "peer/LocalPeer.h"

#include "peer/PeerConnection.h"

#include <QSslSocket>

#include <stdexcept>

namespace penmark::peer {

// Accepts connections and hands each, encrypted, to a PeerConnection.
class LocalPeer::Listener : public QTcpServer
{
public:
    explicit Listener(LocalPeer& peer)
        : m_peer(peer)
    {
    }

protected:
    // Overridden to take the raw descriptor, since QTcpServer would otherwise make a plain
    // QTcpSocket of it and queue that as a pending connection.
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket;
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // Answers go out at once (no waiting for acknowledgements to gather
        // small writes), as a server's would.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Must come before startServerEncryption, which needs the certificate and key for the
        // handshake.
        socket->setSslConfiguration(m_peer.m_tls);
        ++m_peer.m_connectionsAccepted;
        new PeerConnection(socket, [this](const PeerRequest& request) { return m_peer.Answer(request); }, &m_peer);
        // A client that refuses the certificate ends the handshake; the
        // connection then closes and goes away.
        socket->startServerEncryption();
    }

private:
    LocalPeer& m_peer;
};

LocalPeer::LocalPeer(PeerCertificates certificates, PeerIdentity identity, QObject* parent)
    : QObject(parent)
    , m_certificates(std::move(certificates))
    , m_tls(QSslConfiguration::defaultConfiguration())
    , m_listener(std::make_unique<Listener>(*this))
{
    // The TLS settings can be filled in after the listener is made, because it accepts nothing
    // until Start. The chain holds the issuer too, so clients receive both certificates.
    m_tls.setLocalCertificateChain(m_certificates.Chain(identity));
    m_tls.setPrivateKey(m_certificates.Key(identity));
    // Clients are not asked for a certificate of their own.
    m_tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_tls.setProtocol(QSsl::TlsV1_2OrLater);
}

// Defined here because the unique_ptr needs the complete Listener type to destroy it.
LocalPeer::~LocalPeer() = default;

void LocalPeer::Start(quint16 port)
{
    if (!m_listener->listen(QHostAddress::LocalHost, port))
        throw std::runtime_error("The local peer cannot listen: " + m_listener->errorString().toStdString());
}

quint16 LocalPeer::Port() const
{
    return m_listener->serverPort();
}

QUrl LocalPeer::BaseAddress() const
{
    return Address(QStringLiteral("/"));
}

QUrl LocalPeer::Address(const QString& path) const
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(Port());
    url.setPath(path);
    return url;
}

void LocalPeer::AddRoute(PeerRoute route)
{
    m_routes.append(std::move(route));
}

void LocalPeer::ClearRoutes()
{
    m_routes.clear();
}

quint16 LocalPeer::StartProxy(const QString& userName, const QString& password, quint16 port)
{
    // A second call destroys the former proxy along with its recorded requests, and does so before
    // the new one listens, so the same port can be given again.
    m_proxy = std::make_unique<ForwardProxy>(userName, password);
    return m_proxy->Start(port);
}

QUrl LocalPeer::ProxyAddress() const
{
    if (!m_proxy)
        return QUrl();
    // The address is plain http because TLS runs inside the tunnel, between the client and the
    // peer.
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_proxy->Port()));
}

QList<PeerRequest> LocalPeer::ProxyRequests() const
{
    return m_proxy ? m_proxy->Requests() : QList<PeerRequest>();
}

PeerResponse LocalPeer::Answer(const PeerRequest& request)
{
    m_requests.append(request);
    // Runs before the search, so a route the observer adds already counts for this request.
    if (m_observer)
        m_observer(request);
    for (auto route = m_routes.crbegin(); route != m_routes.crend(); ++route) {
        if (route->Matches(request))
            return route->Handler(request);
    }
    return PeerResponse::Text(404, "No route of the local peer answers this request.");
}

} // namespace penmark::peer
