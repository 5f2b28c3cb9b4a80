/*
 * Carries HTTPS calls from address check to finished answer. A caller checks the address, takes
 * the authorities once, gets a manager and a request built for that same list, starts the call and
 * passes the reply to FinishAsync. The manager's handlers answer credential challenges while the
 * call runs; FinishAsync enforces the deadline and the size bound and sorts the outcome into an
 * answer or an exception. Settings and trusted hosts are read when needed, so a change applies
 * without restarting.
 */
#include "app/services/TrustedHttp.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/AppSettings.h"
#include "deployment/DeploymentConfig.h"
#include "platform/core/Error.h"
#include "platform/soap/AnswerChecks.h"
#include "platform/soap/DefaultWebProxy.h"
#include "platform/soap/ManagerPool.h"
#include "service_client/clients/DeploymentTrust.h"

#include <QAuthenticator>
#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslError>
#include <QStringList>
#include <QTimer>

#include <algorithm>

namespace penmark {

namespace {

// How often a proxy is offered the stored credentials before the request
// fails with 407: the proxy asking again means it refused them.
constexpr int MaxProxyOffers = 2;
// Dynamic property set on a reply once it was given the service credentials.
const char* const ServerOfferProperty = "penmark.credentialsOffered";

// Loaded once per process, because reading the system store is costly; later changes to that store
// are not seen by this list.
const QList<QSslCertificate>& systemRoots()
{
    static const QList<QSslCertificate> roots = QSslConfiguration::systemCaCertificates();
    return roots;
}

} // namespace

void TrustedHttp::CheckAddress(const QUrl& address, const QString& service)
{
    if (!address.isValid() || address.isRelative() || address.host().isEmpty())
        throw Error(QStringLiteral("The address of the %1 is not an absolute web address.").arg(service));
    if (address.scheme().toLower() != QLatin1String("https"))
        throw Error(QStringLiteral("The %1 at %2 is refused: only https addresses are used.").arg(service, address.host()));
    if (!deployment::DeploymentConfig::Load().IsTrustedHost(address.host()))
        throw Error(QStringLiteral("The %1 at %2 is refused: the host is not one of the trusted hosts of this "
                                   "installation.")
                        .arg(service, address.host()));
}

QNetworkProxy TrustedHttp::DefaultProxy()
{
    const QUrl address = soap::DefaultWebProxy::Address();
    if (address.isEmpty())
        return QNetworkProxy(QNetworkProxy::DefaultProxy);
    return QNetworkProxy(QNetworkProxy::HttpProxy, address.host(), quint16(address.port(8080)));
}

QList<QSslCertificate> TrustedHttp::Authorities()
{
    return DeploymentTrust::CaCertificates();
}

std::shared_ptr<QNetworkAccessManager> TrustedHttp::SharedManager(bool serverCredentials,
                                                                  const QList<QSslCertificate>& authorities)
{
    // The purpose is part of what the pool is asked for, so a manager that answers server
    // challenges is not shared with calls that must not offer the service credentials.
    static const QString endpointPurpose = QStringLiteral("trusted-http-server-credentials");
    static const QString commandPurpose = QStringLiteral("trusted-http");
    return soap::ManagerPool::Get(serverCredentials ? endpointPurpose : commandPurpose, authorities,
                                  [serverCredentials](QNetworkAccessManager& manager) {
                                      answerChallenges(&manager, serverCredentials);
                                  });
}

void TrustedHttp::answerChallenges(QNetworkAccessManager* manager, bool serverCredentials)
{
    // Counted per manager, because the proxy signal carries no reply to mark. Both handlers share
    // the counter, which lives as long as their connections.
    auto proxyOffers = std::make_shared<int>(0);
    QObject::connect(manager, &QNetworkAccessManager::proxyAuthenticationRequired, manager,
                     [proxyOffers](const QNetworkProxy&, QAuthenticator* authenticator) {
                         const QString user = AppSettings::ProxyUserName();
                         const QString password = AppSettings::ProxyPassword();
                         // Leaving the authenticator untouched makes Qt give up, and the request
                         // ends with 407. With a limit of 2, the first two challenges are answered
                         // and a third in the same run is not.
                         if (user.isEmpty() || password.isEmpty() || *proxyOffers >= MaxProxyOffers)
                             return;
                         ++*proxyOffers;
                         authenticator->setUser(user);
                         authenticator->setPassword(password);
                     });
    // A request the proxy let through starts a new run of offers.
    QObject::connect(manager, &QNetworkAccessManager::finished, manager,
                     [proxyOffers](QNetworkReply* reply) {
                         const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                         // Status 0 means no HTTP answer came and 407 means the proxy still
                         // refuses; neither shows that the credentials were accepted, so the count
                         // stands.
                         if (status != 0 && status != 407)
                             *proxyOffers = 0;
                     });
    if (serverCredentials) {
        QObject::connect(manager, &QNetworkAccessManager::authenticationRequired, manager,
                         [](QNetworkReply* reply, QAuthenticator* authenticator) {
                             // A second challenge on the same reply means the server rejected what
                             // it was given. Offering it again could loop, so the request is left
                             // to end with 401.
                             if (reply->property(ServerOfferProperty).toBool())
                                 return;
                             const QString user = AppSettings::UserName();
                             const QString password = AppSettings::Password();
                             if (user.isEmpty() || password.isEmpty())
                                 return;
                             reply->setProperty(ServerOfferProperty, true);
                             authenticator->setUser(user);
                             authenticator->setPassword(password);
                         });
    }
}

QNetworkRequest TrustedHttp::NewRequest(const QUrl& url, const QList<QSslCertificate>& authorities)
{
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // setCaCertificates replaces the list, so the system roots must be joined in or publicly
    // issued certificates would stop verifying. With no extra authorities the default
    // configuration stays as it is.
    if (!authorities.isEmpty())
        tls.setCaCertificates(systemRoots() + authorities);
    request.setSslConfiguration(tls);
    // A redirect followed by Qt would reach a host that CheckAddress never saw. Here the 3xx comes
    // back as the answer, and FinishAsync throws on it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

// The largest unit that divides evenly is used, so the text is exact: 67108864 gives "64 MiB",
// 1572864 gives "1536 KiB" and 1500 gives "1500 bytes".
QString TrustedHttp::SizeText(qint64 bytes)
{
    constexpr qint64 KiB = 1024;
    constexpr qint64 MiB = 1024 * KiB;
    if (bytes >= MiB && bytes % MiB == 0)
        return QStringLiteral("%1 MiB").arg(bytes / MiB);
    if (bytes >= KiB && bytes % KiB == 0)
        return QStringLiteral("%1 KiB").arg(bytes / KiB);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QCoro::Task<HttpAnswer> TrustedHttp::FinishAsync(QNetworkReply* reply, QString service,
                                                 std::chrono::milliseconds deadline, qint64 maxBytes)
{
    // Every way out, exceptions included, releases the reply. deleteLater is used because Qt may
    // still be working with the reply further up the stack.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply,
                                                                         [](QNetworkReply* r) { r->deleteLater(); });
    const QString host = reply->url().host();

    // The body is taken as it arrives, so that no more than the bound (and
    // one byte to see it passed) is ever held.
    struct Reading
    {
        QByteArray body;
        bool tooLarge = false;
        bool late = false;
    };
    // Shared with the handlers, which can still run after this coroutine has ended, until the
    // reply is really deleted.
    auto reading = std::make_shared<Reading>();
    // The whole call, from now until the last byte of the answer: an answer
    // that trickles in or stops after its headers ends here.
    QTimer::singleShot(soap::TimerMilliseconds(deadline), Qt::PreciseTimer, reply, [reply, reading] {
        if (reply->isFinished())
            return;
        // Set before abort(), which finishes the reply at once; the flag is what later tells a
        // timeout from another cancelled call.
        reading->late = true;
        reply->abort();
    });
    const auto refuse = [reply, reading] {
        reading->tooLarge = true;
        reply->abort();
    };
    const auto take = [reply, reading, maxBytes, refuse] {
        // An aborted reply is closed: nothing more to take.
        if (reading->tooLarge || !reply->isOpen())
            return;
        // What arrived, up to one byte past the bound (read() would make
        // room for all it is asked for).
        reading->body += reply->read(std::min(reply->bytesAvailable(), maxBytes + 1 - reading->body.size()));
        if (reading->body.size() > maxBytes)
            refuse();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, refuse] {
        // Stays false when the header is missing or no number; the bound is then enforced by
        // take() alone.
        bool announced = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
        if (announced && length > maxBytes)
            refuse();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    // The errors are only recorded, never ignored, so the handshake still fails. The texts are
    // kept for the exception thrown at the end.
    auto tlsErrors = std::make_shared<QStringList>();
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [tlsErrors, host](const QList<QSslError>& errors) {
        for (const QSslError& error : errors)
            tlsErrors->append(error.errorString());
        const QSslCertificate certificate = errors.isEmpty() ? QSslCertificate() : errors.first().certificate();
        AppLog::Log(QStringLiteral("The server certificate of %1 (%2) was refused: %3")
                        .arg(host, certificate.subjectDisplayName(), tlsErrors->join(QStringLiteral("; "))));
    });
    if (!reply->isFinished())
        co_await reply;
    // Go on from the event loop, never from inside the network code.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // Collects bytes still buffered, including those that came before the handlers were connected.
    // It must precede the size check, as this last read can itself pass the bound.
    take();
    if (reading->tooLarge)
        throw Error(QStringLiteral("The %1 at %2 sent an answer larger than %3; it was refused.")
                        .arg(service, host, SizeText(maxBytes)));
    const QString party = QStringLiteral("%1 at %2").arg(service, host);
    // Both abort flags are tested before the status: an aborted reply may already carry a 200 from
    // its headers and would otherwise be taken for an answer.
    if (reading->late)
        throw soap::TookTooLong(party, deadline);

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // 0 stands for no HTTP answer at all, as after a failed connection.
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    if (status == 401 || reply->error() == QNetworkReply::AuthenticationRequiredError)
        throw HttpError(401, QStringLiteral("The %1 at %2 refused the call: it requires valid credentials (HTTP 401).")
                                 .arg(service, host));
    if (status == 407 || reply->error() == QNetworkReply::ProxyAuthenticationRequiredError)
        throw HttpError(407, QStringLiteral("The proxy refused the call to the %1 at %2: it requires valid "
                                            "credentials (HTTP 407).")
                                 .arg(service, host));
    if (status >= 300 && status < 400)
        throw HttpError(status, QStringLiteral("The %1 at %2 redirected the call (HTTP %3); redirections are not "
                                               "followed.")
                                    .arg(service, host)
                                    .arg(status));
    // Other statuses, 404 and 500 among them, are returned with their body; judging them is up to
    // the caller.
    if (status != 0) {
        // A status is no answer until the body behind it arrived whole.
        if (const std::optional<QString> reason = soap::IncompleteAnswer(*reply, reading->body.size()))
            throw soap::AnswerCutShort(party, status, *reason);
        co_return HttpAnswer{status, std::move(reading->body)};
    }

    switch (reply->error()) {
    case QNetworkReply::SslHandshakeFailedError:
        // The recorded certificate errors say more than Qt's general text, which serves when the
        // handshake failed for another reason.
        throw HttpError(0, QStringLiteral("The secure connection to the %1 at %2 failed: %3")
                               .arg(service, host,
                                    tlsErrors->isEmpty() ? reply->errorString() : tlsErrors->join(QStringLiteral("; "))));
    default:
        throw HttpError(0, QStringLiteral("The %1 at %2 cannot be reached: %3").arg(service, host, reply->errorString()));
    }
}

} // namespace penmark
