#pragma once

#include "peer/PeerRequest.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

namespace penmark::peer {

// A forward proxy for tests of the proxy log-in: it answers every request
// without the right Proxy-Authorization (Basic) with 407 and
// Proxy-Authenticate: Basic realm="penmark-peer"; a CONNECT with them to a
// port of 127.0.0.1, localhost or PeerCertificates::ProxiedHostName becomes
// a tunnel to that port of 127.0.0.1. Any other target is
// refused (403), and so is any method but CONNECT (405). Records every
// request it received.
class ForwardProxy : public QObject
{
public:
    ForwardProxy(QString userName, QString password, QObject* parent = nullptr);

    // Listens on 127.0.0.1; returns the port. Throws std::runtime_error when
    // it cannot.
    quint16 Start(quint16 port = 0);
    quint16 Port() const { return m_server.serverPort(); }
    const QList<PeerRequest>& Requests() const { return m_requests; }

private:
    void accept();
    void serve(class QTcpSocket* client);

    QString m_userName;
    QString m_password;
    QTcpServer m_server;
    QList<PeerRequest> m_requests;
};

} // namespace penmark::peer
