#pragma once

#include "peer/PeerRequest.h"

#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QUrl>

namespace penmark::bench {

// Sends requests a road made once more, bare: one QNetworkAccessManager
// trusting the peer's authority, the same method, path, body and the
// headers that say what a request is (content type, SOAP action, the
// endpoint's identifiers). Nothing is built or read: the transport's floor
// under the road's own calls, over one kept-alive connection or over a new
// connection (TLS handshake included) for every request.
class BareReplay
{
public:
    enum class Connection { KeptAlive, Fresh };

    BareReplay(QUrl base, const QSslCertificate& authority, Connection connection);

    // Sends `request`, waits for the whole answer and returns the
    // nanoseconds it took. Throws std::runtime_error when the exchange fails.
    qint64 Send(const peer::PeerRequest& request);

private:
    QUrl base;
    QSslConfiguration tls;
    Connection connection;
    QNetworkAccessManager manager;
};

} // namespace penmark::bench
