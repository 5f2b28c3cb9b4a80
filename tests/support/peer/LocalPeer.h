#pragma once

#include "peer/ForwardProxy.h"
#include "peer/PeerCertificates.h"
#include "peer/PeerRoute.h"

#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <memory>

namespace penmark::peer {

// A local HTTPS peer on 127.0.0.1 that plays the services: it answers each
// request from its route table (the last added route that matches wins;
// nothing matching gives 404) and keeps a record of every request in order.
// It runs on the event loop of the thread that made it (a test's own loop is
// enough); delays are timers, never sleeps.
//
//     LocalPeer peer(PeerCertificates::ForTests());
//     peer.Start();
//     peer.AddRoute({"POST", "/service1", action, PeerRoute::Scripted({SoapAnswers::Result(...)})});
//     ... call peer.Address("/service1") trusting peer.Certificates().CaFile() ...
//     peer.Requests().at(0).Body
//
// It can also run a forward proxy (HTTP CONNECT) in front of itself; see
// StartProxy.
class LocalPeer : public QObject
{
public:
    explicit LocalPeer(PeerCertificates certificates, PeerIdentity identity = PeerIdentity::Trusted,
                       QObject* parent = nullptr);
    ~LocalPeer() override;

    // Listens on 127.0.0.1 (port 0: any free port). Throws std::runtime_error
    // when it cannot.
    void Start(quint16 port = 0);
    quint16 Port() const;
    // https://127.0.0.1:<port>/ and an address on it.
    QUrl BaseAddress() const;
    QUrl Address(const QString& path) const;
    const PeerCertificates& Certificates() const { return m_certificates; }

    void AddRoute(PeerRoute route);
    void ClearRoutes();

    // How many connections the peer accepted (TLS handshakes begun).
    int ConnectionsAccepted() const { return m_connectionsAccepted; }

    // Every request received, in order of arrival.
    const QList<PeerRequest>& Requests() const { return m_requests; }
    void ClearRequests() { m_requests.clear(); }
    // Called with each request as it arrives (after it is recorded).
    void SetRequestObserver(std::function<void(const PeerRequest&)> observer) { m_observer = std::move(observer); }

    // Starts the forward proxy on 127.0.0.1: it answers 407 with
    // Proxy-Authenticate: Basic until a CONNECT carries these credentials,
    // then tunnels to the asked port of 127.0.0.1. Returns its port.
    quint16 StartProxy(const QString& userName, const QString& password, quint16 port = 0);
    // http://127.0.0.1:<proxy port>
    QUrl ProxyAddress() const;
    // Every request the proxy received (CONNECT and others), in order.
    QList<PeerRequest> ProxyRequests() const;

    // The answer to one request (records it first).
    PeerResponse Answer(const PeerRequest& request);

private:
    class Listener;

    PeerCertificates m_certificates;
    QSslConfiguration m_tls;
    std::unique_ptr<Listener> m_listener;
    QList<PeerRoute> m_routes;
    QList<PeerRequest> m_requests;
    std::function<void(const PeerRequest&)> m_observer;
    std::unique_ptr<ForwardProxy> m_proxy;
    int m_connectionsAccepted = 0;
};

} // namespace penmark::peer
