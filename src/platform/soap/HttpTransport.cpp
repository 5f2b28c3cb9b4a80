/*
 * Sends SOAP calls over Qt's network classes and turns each outcome into one run of the call's
 * completion. Post builds an Exchange, files it in m_pending under a new id and sends it; from
 * then on the reply's signals and the send timer find the call by that id. Either finish or Abort
 * takes it out of the map, and whichever does so first reports the result, so the other finds
 * nothing to do. A 401 with a Basic challenge is the one case where finish keeps the call pending
 * and sends it again.
 */
#include "platform/soap/HttpTransport.h"

#include "platform/core/Error.h"
#include "platform/soap/AnswerChecks.h"
#include "platform/soap/DefaultWebProxy.h"
#include "platform/soap/ManagerPool.h"
#include "platform/soap/SoapErrors.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace penmark::soap {

namespace {

// The system's roots, read once; a binding's own authorities are added to
// them.
const QList<QSslCertificate>& systemRoots()
{
    static const QList<QSslCertificate> roots = QSslConfiguration::systemCaCertificates();
    return roots;
}

QSslConfiguration tlsConfiguration(const BasicHttpBinding& binding, const QList<QSslCertificate>& authorities)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // setCaCertificates replaces the whole list, so the system's roots have to be put back in
    // beside the extra ones. Without extra authorities the default configuration's own list stays
    // in place.
    if (!binding.CaCertificates.isEmpty() || !authorities.isEmpty())
        tls.setCaCertificates(systemRoots() + binding.CaCertificates + authorities);
    return tls;
}

QNetworkProxy httpProxy(const QUrl& address)
{
    return QNetworkProxy(QNetworkProxy::HttpProxy, address.host(), quint16(address.port(8080)));
}

QNetworkProxy proxyFor(const BasicHttpBinding& binding)
{
    if (binding.UseDefaultWebProxy) {
        const QUrl address = DefaultWebProxy::Address();
        // DefaultProxy defers to Qt's application proxy, whereas NoProxy below forces a direct
        // connection even when an application proxy is set.
        return address.isEmpty() ? QNetworkProxy(QNetworkProxy::DefaultProxy) : httpProxy(address);
    }
    return binding.ProxyAddress.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : httpProxy(binding.ProxyAddress);
}

std::exception_ptr httpError(int status, const QString& message)
{
    return std::make_exception_ptr(HttpError(status, message));
}

// Whether a 401 answer asks for Basic credentials among its challenges.
bool asksForBasic(const QNetworkReply& reply)
{
    // The scheme must stand as a word of its own, at the start or after a blank or comma:
    // "Negotiate, Basic realm=..." matches, while "XBasic realm=..." does not.
    static const QRegularExpression basic(QStringLiteral("(^|[\\s,])basic(\\s|$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const auto& [name, value] : reply.rawHeaderPairs()) {
        if (name.compare("WWW-Authenticate", Qt::CaseInsensitive) == 0
            && basic.match(QString::fromLatin1(value)).hasMatch())
            return true;
    }
    return false;
}

// Answers a proxy's request for credentials with the default web proxy's,
// offered at most twice in a row, so that a proxy that keeps refusing them
// ends the call with 407 instead of asking for ever; a call the proxy let
// through starts a new run.
void answerProxyChallenges(QNetworkAccessManager& manager)
{
    // Both handlers share this count through the pointer, so it lives as long as their connections
    // to the manager. It belongs to the manager, not to one call: calls that share a manager share
    // the count.
    auto offers = std::make_shared<int>(0);
    QObject::connect(&manager, &QNetworkAccessManager::proxyAuthenticationRequired, &manager,
                     [offers](const QNetworkProxy&, QAuthenticator* authenticator) {
                         const std::optional<DefaultWebProxy::Credential> credential = DefaultWebProxy::Credentials();
                         // Leaving the authenticator untouched tells Qt that there are no
                         // credentials to try, and the reply then ends with the proxy's refusal.
                         if (!credential || *offers >= 2)
                             return;
                         ++*offers;
                         authenticator->setUser(credential->UserName);
                         authenticator->setPassword(credential->Password);
                     });
    QObject::connect(&manager, &QNetworkAccessManager::finished, &manager, [offers](QNetworkReply* reply) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Status 0 means that no HTTP answer came, which does not show that the proxy let the call
        // through, so the count stays.
        if (status != 0 && status != 407)
            *offers = 0;
    });
    // The service's credentials are not handed to Qt: a 401 ends the reply,
    // and finish() sends the call again with them (see HttpCall).
}

// The purpose under which SOAP calls share managers (ManagerPool).
const QString SoapPurpose = QStringLiteral("soap");

} // namespace

// Everything one call needs between Post and its completion. m_pending holds it by plain pointer:
// the code that takes it out of the map for good must also delete it, and must not touch it
// afterwards.
class HttpTransport::Exchange
{
public:
    // The manager the call went out on; a second sending goes on it too.
    std::shared_ptr<QNetworkAccessManager> manager;
    // The reply of the latest sending; a second sending replaces it.
    QNetworkReply* reply = nullptr;
    Completion completion;
    QTimer timer;
    QString host;
    qint64 sizeLimit = 0;
    std::chrono::milliseconds receiveTimeout{0};
    QStringList tlsErrors;
    // What a second sending needs: the request, its body and its proxy.
    QNetworkRequest request;
    QByteArray body;
    QNetworkProxy proxy;
    // Base64 of the call's "user:password" (UTF-8; over https only) and
    // whether they went already.
    QByteArray credentials;
    bool credentialsOffered = false;
};

HttpTransport::HttpTransport(QObject* parent)
    : QObject(parent)
{
}

// Completions of calls still pending run here, inside the destructor, while the members are still
// alive.
HttpTransport::~HttpTransport()
{
    AbortAll(std::make_exception_ptr(
        CommunicationObjectError(QStringLiteral("The client was closed before the service answered."))));
}

void HttpTransport::UseCookieJar(QNetworkCookieJar* jar)
{
    // Calls already in flight hold their own pointer to the manager they started on, so replacing
    // m_ownManager does not cut them off.
    auto manager = std::make_shared<QNetworkAccessManager>();
    answerProxyChallenges(*manager);
    manager->setCookieJar(jar);
    m_ownManager = std::move(manager);
}

quint64 HttpTransport::Post(const BasicHttpBinding& binding, const QList<QSslCertificate>& authorities,
                            const HttpCall& call, Completion completion)
{
    const quint64 id = m_nextId++;
    auto* exchange = new Exchange;
    exchange->completion = std::move(completion);
    exchange->host = call.Url.host();
    // The smaller limit wins: 65536 and 20000 give 20000 bytes.
    exchange->sizeLimit = std::min<qint64>(binding.MaxReceivedMessageSize, binding.MaxBufferSize);
    exchange->receiveTimeout = binding.ReceiveTimeout;

    QNetworkRequest request(call.Url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
    request.setRawHeader(QByteArrayLiteral("SOAPAction"), '"' + call.Action.toUtf8() + '"');
    // For an empty user name or a scheme other than https this stays empty, and finish then
    // reports a 401 without a second sending. User "a" with password "b" gives "YTpi".
    if (!call.UserName.isEmpty() && call.Url.scheme() == u"https")
        exchange->credentials = (call.UserName + u':' + call.Password).toUtf8().toBase64();
    // Keeps Qt from following a redirection itself, so that finish sees the 3xx status and reports
    // it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const auto cookies = binding.AllowCookies ? QNetworkRequest::Automatic : QNetworkRequest::Manual;
    // Manual keeps the manager's cookie jar out of the call in both directions: nothing is added
    // to the request and nothing from the answer is stored.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, cookies);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, cookies);
    // This limits a pause in the transfer, not the whole call; Qt ends the reply as cancelled or
    // timed out, which finish words as silence of the service.
    request.setTransferTimeout(TimerMilliseconds(binding.ReceiveTimeout));
    if (call.Url.scheme() == u"https")
        request.setSslConfiguration(tlsConfiguration(binding, authorities));
    exchange->request = request;
    exchange->body = call.Body;
    exchange->proxy = proxyFor(binding);
    // The certificates passed to the pool are the same extra authorities that tlsConfiguration
    // adds; the two must stay in step, as the manager is chosen by them.
    exchange->manager = m_ownManager ? m_ownManager
                                     : ManagerPool::Get(SoapPurpose, binding.CaCertificates + authorities,
                                                        answerProxyChallenges);
    // Filed before sending, because finish and Abort can reach the call only through this map.
    m_pending.insert(id, exchange);
    send(id, exchange);

    // The whole call, a second sending after a challenge included, ends
    // within the send time-out, however slowly the answer trickles in.
    const std::chrono::milliseconds sendTimeout = binding.SendTimeout;
    exchange->timer.setSingleShot(true);
    exchange->timer.setTimerType(Qt::PreciseTimer);
    exchange->timer.callOnTimeout(this, [this, id, sendTimeout, host = exchange->host] {
        Abort(id, std::make_exception_ptr(TookTooLong(QStringLiteral("service at %1").arg(host), sendTimeout)));
    });
    // Started once per call and not restarted by send: with a limit of 60 seconds, a challenge
    // answered after 40 leaves 20 for the second sending.
    exchange->timer.start(TimerMilliseconds(sendTimeout));
    return id;
}

void HttpTransport::send(quint64 id, Exchange* exchange)
{
    // The proxy is a setting of the manager, not of the request, and calls with other bindings may
    // share that manager, so it is set again right before each post.
    exchange->manager->setProxy(exchange->proxy);
    QNetworkReply* reply = exchange->manager->post(exchange->request, exchange->body);
    exchange->reply = reply;
    // A message about the second sending must not repeat TLS errors of the first.
    exchange->tlsErrors.clear();

    // The errors are only collected for finish's message. Since ignoreSslErrors is not called, Qt
    // still fails the handshake.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [exchange](const QList<QSslError>& errors) {
        for (const QSslError& error : errors)
            exchange->tlsErrors.append(error.errorString());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, this, [this, id, exchange](qint64 received, qint64 total) {
        // The total is the announced length, or -1 when unknown. With a limit of 1000, an answer
        // announcing 5000 ends at the first progress report, one without a length once more than
        // 1000 bytes are in; exactly 1000 passes.
        if (std::max(received, total) > exchange->sizeLimit) {
            Abort(id, std::make_exception_ptr(QuotaExceededError(
                          QStringLiteral("The answer of the service exceeds the limit of %1 bytes.")
                              .arg(exchange->sizeLimit))));
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, this, [this, id] { finish(id); });
}

void HttpTransport::Abort(quint64 id, std::exception_ptr reason)
{
    // Taking the call out first makes this its only ending; an unknown or already finished id does
    // nothing.
    Exchange* exchange = m_pending.take(id);
    if (!exchange)
        return;
    exchange->timer.stop();
    // abort() makes the reply emit finished, so the handlers are cut off first to keep finish out
    // while the call is being taken apart.
    QObject::disconnect(exchange->reply, nullptr, this, nullptr);
    exchange->reply->abort();
    exchange->reply->deleteLater();
    // The completion is moved out and runs last, so that one which calls Post or Abort meets a
    // transport that has already forgotten this call.
    const Completion completion = std::move(exchange->completion);
    delete exchange;
    completion(HttpAnswer{}, std::move(reason));
}

void HttpTransport::AbortAll(std::exception_ptr reason)
{
    // The ids are copied because each Abort changes the map, and a completion may change it
    // further; an id gone by its turn is ignored.
    const QList<quint64> ids = m_pending.keys();
    for (quint64 id : ids)
        Abort(id, reason);
}

void HttpTransport::finish(quint64 id)
{
    Exchange* exchange = m_pending.value(id);
    if (!exchange)
        return;
    QNetworkReply* reply = exchange->reply;
    // Deferred, because this runs inside the reply's own signal and reads the reply to the end. It
    // covers every way out below, the second sending included.
    reply->deleteLater();
    const QVariant challengedStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (challengedStatus.toInt() == 401 && !exchange->credentials.isEmpty() && !exchange->credentialsOffered
        && asksForBasic(*reply)) {
        // The service asked: the call goes again, once, with the credentials.
        QObject::disconnect(reply, nullptr, this, nullptr);
        // Set before sending again, so that a second 401 falls through to the error below instead
        // of looping. The call keeps its id, its place in m_pending and its running timer.
        exchange->credentialsOffered = true;
        exchange->request.setRawHeader(QByteArrayLiteral("Authorization"),
                                       QByteArrayLiteral("Basic ") + exchange->credentials);
        send(id, exchange);
        return;
    }
    // From here the call is over. What the messages need is copied out before the exchange goes,
    // and all of it happens before a completion can run.
    m_pending.remove(id);
    exchange->timer.stop();
    const Completion completion = std::move(exchange->completion);
    const QString host = exchange->host;
    const QStringList tlsErrors = exchange->tlsErrors;
    const std::chrono::milliseconds receiveTimeout = exchange->receiveTimeout;
    delete exchange;

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    if (status >= 300 && status < 400) {
        const QString target = reply->header(QNetworkRequest::LocationHeader).toUrl().toString();
        completion({}, httpError(status, QStringLiteral("The service at %1 redirected the call (HTTP %2) to %3; "
                                                        "redirections are not followed.")
                                             .arg(host)
                                             .arg(status)
                                             .arg(target.isEmpty() ? QStringLiteral("no address") : target.left(200))));
        return;
    }
    if (status == 401 || reply->error() == QNetworkReply::AuthenticationRequiredError) {
        completion({}, httpError(401, QStringLiteral("The service at %1 refused the call: it requires valid "
                                                     "credentials (HTTP 401).")
                                          .arg(host)));
        return;
    }
    // When the proxy refuses the tunnel for an https call, the reply may carry no status; its
    // error code then tells the refusal apart.
    if (status == 407 || reply->error() == QNetworkReply::ProxyAuthenticationRequiredError) {
        completion({}, httpError(407, QStringLiteral("The proxy refused the call to %1: it requires valid "
                                                     "credentials (HTTP 407).")
                                          .arg(host)));
        return;
    }
    // Only this transport's receive time-out (the longest pause in the
    // transfer) ends a reply this way: an abort of its own never gets here.
    const bool paused =
        reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError;
    // An error status such as 500 is passed on as an answer too, because its body may hold a SOAP
    // fault.
    if (status != 0) {
        // The headers came but the body stalled: reported with status 0 even if the service had
        // sent 200, since the call has no usable answer.
        if (paused) {
            completion({}, httpError(0, QStringLiteral("The service at %1 sent nothing more of its answer for %2.")
                                            .arg(host, DurationText(receiveTimeout))));
            return;
        }
        HttpAnswer answer;
        answer.Status = status;
        answer.ReasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        // Read before the check below, which needs the number of bytes that really arrived.
        answer.Body = reply->readAll();
        // A body that did not arrive whole is no answer, whatever its status.
        if (const std::optional<QString> reason = IncompleteAnswer(*reply, answer.Body.size())) {
            completion({}, std::make_exception_ptr(
                               AnswerCutShort(QStringLiteral("service at %1").arg(host), status, *reason)));
            return;
        }
        completion(answer, nullptr);
        return;
    }
    QString message;
    // No HTTP status came at all, so only the reply's error can explain why.
    switch (reply->error()) {
    case QNetworkReply::SslHandshakeFailedError:
        // The collected certificate errors say more than Qt's general text, which serves when none
        // were reported.
        message = QStringLiteral("The secure connection to %1 failed: %2")
                      .arg(host, tlsErrors.isEmpty() ? reply->errorString() : tlsErrors.join(QStringLiteral("; ")));
        break;
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        message = QStringLiteral("The service at %1 sent nothing for %2.").arg(host, DurationText(receiveTimeout));
        break;
    default:
        message = QStringLiteral("The service at %1 cannot be reached: %2").arg(host, reply->errorString());
        break;
    }
    completion({}, httpError(0, message));
}

} // namespace penmark::soap
