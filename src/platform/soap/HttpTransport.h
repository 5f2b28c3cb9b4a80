#pragma once

#include "platform/soap/BasicHttpBinding.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkCookieJar;

namespace penmark::soap {

// One SOAP POST as the transport sends it.
struct HttpCall
{
    QUrl Url;
    QString Action;
    QByteArray Body;
    // The service's user name and password (none when the user name is
    // empty), sent only when the service asks for them: a 401 answer with a
    // Basic challenge sends the call once more with Basic authorization
    // (UTF-8), only over https. Nothing goes with the first request.
    QString UserName;
    QString Password;
};

// An HTTP answer that the caller reads: a 2xx answer, or an error status
// whose body may hold a SOAP fault.
struct HttpAnswer
{
    int Status = 0;
    QString ReasonPhrase;
    QByteArray Body;
};

// The HTTP(S) side of one channel: POSTs that follow the binding's
// security, proxy, time-outs and size limits, and the calls in flight. Lives
// in, and is used from, the thread that made it.
//
// Calls go through the thread's shared manager for their trust (ManagerPool),
// so that the calls of every client to a service reuse one kept-alive
// connection; a channel with a cookie jar has a manager of its own, so that
// cookies are never shared between clients.
//
// Credentials answer challenges only: the call's user name and password when
// the service answers 401 with a Basic challenge (see HttpCall), the default
// web proxy's when a proxy answers 407 (at most twice in a row, so that a
// proxy that keeps refusing them ends the call).
//
// Failures reach the completion as exceptions: HttpError 401 and 407 (also
// when the proxy refused the tunnel), HttpError with the status of a
// redirection (never followed), HttpError 0 for a failed connection, a
// failed TLS handshake (untrusted certificate, wrong host name, old
// protocol), an answer whose body did not arrive whole (IncompleteAnswer)
// and a time-out (the send time-out counts from Post to the answer's last
// byte: TookTooLong), QuotaExceededError for an answer over the size
// limit. Other statuses come back as an HttpAnswer.
class HttpTransport : public QObject
{
public:
    using Completion = std::function<void(const HttpAnswer& answer, std::exception_ptr error)>;

    explicit HttpTransport(QObject* parent = nullptr);
    ~HttpTransport() override;

    // Starts a call; `completion` runs once, later, on this thread. Returns
    // the call's id for Abort. `authorities` are trusted beside the system's
    // roots and the binding's own.
    quint64 Post(const BasicHttpBinding& binding, const QList<QSslCertificate>& authorities, const HttpCall& call,
                 Completion completion);
    // Ends a call in flight: its completion runs at once with `reason`.
    void Abort(quint64 id, std::exception_ptr reason);
    void AbortAll(std::exception_ptr reason);
    qsizetype PendingCount() const { return m_pending.size(); }

    // Gives this transport a manager of its own that keeps cookies in `jar`
    // (which it takes over).
    void UseCookieJar(QNetworkCookieJar* jar);

private:
    class Exchange;

    void finish(quint64 id);
    void send(quint64 id, Exchange* exchange);

    std::shared_ptr<QNetworkAccessManager> m_ownManager;
    QHash<quint64, Exchange*> m_pending;
    quint64 m_nextId = 1;
};

} // namespace penmark::soap
