/*
 * Runs a CONNECT-only proxy on the loopback address, driven by socket signals. Each client gets
 * its own request reader; every parsed request is recorded, then checked for credentials, method
 * and target in that order. A request that fails one of these checks leaves the connection open
 * for another try, while an accepted CONNECT unhooks the reader and joins the client to a second
 * socket.
 */
#include "peer/ForwardProxy.h"

#include "peer/HttpRequestReader.h"
#include "peer/PeerCertificates.h"
#include "peer/PeerConnection.h"

#include <QTcpSocket>

#include <memory>
#include <stdexcept>

namespace penmark::peer {

namespace {

PeerResponse refusal(int status)
{
    PeerResponse response = PeerResponse::Text(status, ReasonPhrase(status));
    if (status == 407)
        response.Headers.append(QPair<QByteArray, QByteArray>("Proxy-Authenticate", "Basic realm=\"penmark-peer\""));
    return response;
}

// Joins two sockets until either side closes.
void tunnel(QTcpSocket* client, QTcpSocket* target)
{
    // The other socket is the context object, so the connection ends when either socket is
    // destroyed and the lambda cannot run with a dangling pointer.
    QObject::connect(client, &QTcpSocket::readyRead, target, [client, target] { target->write(client->readAll()); });
    QObject::connect(target, &QTcpSocket::readyRead, client, [client, target] { client->write(target->readAll()); });
    // disconnectFromHost lets bytes still waiting to be written go out before it closes.
    QObject::connect(client, &QTcpSocket::disconnected, target, &QTcpSocket::disconnectFromHost);
    QObject::connect(target, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
}

} // namespace

ForwardProxy::ForwardProxy(QString userName, QString password, QObject* parent)
    : QObject(parent)
    , m_userName(std::move(userName))
    , m_password(std::move(password))
{
    connect(&m_server, &QTcpServer::newConnection, this, &ForwardProxy::accept);
}

quint16 ForwardProxy::Start(quint16 port)
{
    if (!m_server.listen(QHostAddress::LocalHost, port))
        throw std::runtime_error("The peer's proxy cannot listen: " + m_server.errorString().toStdString());
    return m_server.serverPort();
}

void ForwardProxy::accept()
{
    // One newConnection signal can stand for several waiting clients, so the queue is emptied.
    while (QTcpSocket* client = m_server.nextPendingConnection())
        serve(client);
}

void ForwardProxy::serve(QTcpSocket* client)
{
    client->setParent(this);
    // The deletion is deferred because the signal comes from inside the socket's own code.
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    auto reader = std::make_shared<HttpRequestReader>();
    // Filled in after the lambda is made, so that the lambda can drop its own connection once the
    // tunnel starts.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(client, &QTcpSocket::readyRead, client, [this, client, reader, connection] {
        reader->Append(client->readAll());
        // One read can bring several requests, or only part of one.
        while (std::optional<PeerRequest> request = reader->Next()) {
            m_requests.append(*request);
            const QByteArray expected =
                "Basic " + (m_userName + u':' + m_password).toUtf8().toBase64();
            if (request->Header("Proxy-Authorization") != expected) {
                client->write(PeerConnection::Serialize(refusal(407)));
                continue;
            }
            if (request->Method != "CONNECT") {
                client->write(PeerConnection::Serialize(refusal(405)));
                continue;
            }
            // For "localhost:8443" the colon is at 9, which gives the host "localhost" and port
            // 8443. A port that is not a number becomes 0 and is refused below.
            const qsizetype colon = request->Path.lastIndexOf(u':');
            const QString host = request->Path.left(colon);
            const quint16 port = quint16(request->Path.mid(colon + 1).toUInt());
            const bool local = host == u"127.0.0.1" || host == u"localhost"
                               || host == QLatin1String(PeerCertificates::ProxiedHostName);
            if (colon < 0 || !local || port == 0) {
                client->write(PeerConnection::Serialize(refusal(403)));
                continue;
            }
            // From here on the connection is a tunnel.
            disconnect(*connection);
            auto* target = new QTcpSocket(client);
            // Bytes that came right behind the CONNECT belong to the tunnel and must reach the
            // target before any later ones.
            const QByteArray early = reader->TakeRest();
            auto established = std::make_shared<bool>(false);
            connect(target, &QTcpSocket::connected, client, [client, target, early, established] {
                *established = true;
                client->write("HTTP/1.1 200 Connection established\r\n\r\n");
                if (!early.isEmpty())
                    target->write(early);
                tunnel(client, target);
                // Bytes that arrived while the target was connecting raised readyRead with nobody
                // listening, so they are passed on here.
                if (client->bytesAvailable() > 0)
                    target->write(client->readAll());
            });
            connect(target, &QAbstractSocket::errorOccurred, client, [client, established] {
                // Once the tunnel stands, an HTTP answer would land in the middle of the tunnelled
                // bytes, so later errors only end it through the disconnected signals.
                if (!*established) {
                    client->write(PeerConnection::Serialize(refusal(502)));
                    client->disconnectFromHost();
                }
            });
            // Connects to the loopback address whichever accepted name was asked for, so
            // ProxiedHostName needs no name lookup.
            target->connectToHost(QHostAddress::LocalHost, port);
            return;
        }
        if (reader->Failed()) {
            client->write(PeerConnection::Serialize(refusal(400)));
            client->disconnectFromHost();
        }
    });
}

} // namespace penmark::peer
