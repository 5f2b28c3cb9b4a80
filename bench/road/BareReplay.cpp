/*
 * Replays a request by blocking on a local event loop until its reply finishes. The clock runs
 * from handing the request to the manager until the body is read, so building the request is not
 * counted. Connections stay in the shared manager between calls.
 */
#include "BareReplay.h"

#include "RoadClock.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QTimer>

#include <stdexcept>

namespace penmark::bench {

namespace {

// Headers the transport sets itself.
bool ownHeader(const QByteArray& name)
{
    // Entries must be lower case: the lookup lowers the name, so "Content-Length" matches.
    static const QList<QByteArray> own = {"host", "content-length", "connection", "accept-encoding",
                                          "accept-language", "user-agent", "accept"};
    return own.contains(name.toLower());
}

} // namespace

BareReplay::BareReplay(QUrl baseAddress, const QSslCertificate& authority, Connection kind)
    : base(std::move(baseAddress))
    , tls(QSslConfiguration::defaultConfiguration())
    , connection(kind)
{
    // Replaces the default authorities, so other chains fail the handshake.
    tls.setCaCertificates({authority});
}

qint64 BareReplay::Send(const peer::PeerRequest& request)
{
    QNetworkRequest sent(base.resolved(QUrl(request.Path)));
    sent.setSslConfiguration(tls);
    for (const auto& [name, value] : request.Headers) {
        if (!ownHeader(name))
            sent.setRawHeader(name, value);
    }
    // Before the clock starts, so only the new handshake is timed.
    if (connection == Connection::Fresh)
        manager.clearConnectionCache();
    const qint64 begun = RoadNowNs();
    QNetworkReply* reply = manager.sendCustomRequest(sent, request.Method, request.Body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // After 10 s the loop ends with the reply unfinished, and Send throws.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    reply->readAll();
    const qint64 took = RoadNowNs() - begun;
    const bool done = reply->isFinished() && reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    if (!done)
        throw std::runtime_error("the bare " + request.Method.toStdString() + " of " + request.Path.toStdString()
                                 + " failed");
    return took;
}

} // namespace penmark::bench
