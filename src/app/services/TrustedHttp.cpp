#include "app/services/TrustedHttp.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/AppSettings.h"
#include "deployment/DeploymentConfig.h"
#include "platform/core/Error.h"
#include "platform/soap/DefaultWebProxy.h"
#include "service_client/clients/DeploymentTrust.h"

#include <QAuthenticator>
#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslError>
#include <QStringList>

#include <algorithm>

namespace penmark {

namespace {

// How often a proxy is offered the stored credentials before the request
// fails with 407: the proxy asking again means it refused them.
constexpr int MaxProxyOffers = 2;
const char* const ServerOfferProperty = "penmark.credentialsOffered";

const QList<QSslCertificate>& systemRoots()
{
    static const QList<QSslCertificate> roots = QSslConfiguration::systemCaCertificates();
    return roots;
}

QString duration(std::chrono::milliseconds time)
{
    if (time.count() % 1000 != 0)
        return QStringLiteral("%1 ms").arg(time.count());
    const qint64 seconds = time.count() / 1000;
    return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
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

std::shared_ptr<QNetworkAccessManager> TrustedHttp::NewManager(bool serverCredentials)
{
    auto manager = std::make_shared<QNetworkAccessManager>();
    auto proxyOffers = std::make_shared<int>(0);
    QObject::connect(manager.get(), &QNetworkAccessManager::proxyAuthenticationRequired, manager.get(),
                     [proxyOffers](const QNetworkProxy&, QAuthenticator* authenticator) {
                         const QString user = AppSettings::ProxyUserName();
                         const QString password = AppSettings::ProxyPassword();
                         if (user.isEmpty() || password.isEmpty() || *proxyOffers >= MaxProxyOffers)
                             return;
                         ++*proxyOffers;
                         authenticator->setUser(user);
                         authenticator->setPassword(password);
                     });
    // A request the proxy let through starts a new run of offers.
    QObject::connect(manager.get(), &QNetworkAccessManager::finished, manager.get(),
                     [proxyOffers](QNetworkReply* reply) {
                         const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                         if (status != 0 && status != 407)
                             *proxyOffers = 0;
                     });
    if (serverCredentials) {
        QObject::connect(manager.get(), &QNetworkAccessManager::authenticationRequired, manager.get(),
                         [](QNetworkReply* reply, QAuthenticator* authenticator) {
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
    return manager;
}

QNetworkRequest TrustedHttp::NewRequest(const QUrl& url, std::chrono::milliseconds timeout)
{
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QList<QSslCertificate> authorities = DeploymentTrust::CaCertificates();
    if (!authorities.isEmpty())
        tls.setCaCertificates(systemRoots() + authorities);
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(int(std::max<qint64>(1, timeout.count())));
    return request;
}

QCoro::Task<HttpAnswer> TrustedHttp::FinishAsync(QNetworkReply* reply, QString service,
                                                 std::chrono::milliseconds timeout)
{
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply,
                                                                         [](QNetworkReply* r) { r->deleteLater(); });
    const QString host = reply->url().host();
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

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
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
    if (status != 0)
        co_return HttpAnswer{status, reply->readAll()};

    switch (reply->error()) {
    case QNetworkReply::SslHandshakeFailedError:
        throw HttpError(0, QStringLiteral("The secure connection to the %1 at %2 failed: %3")
                               .arg(service, host,
                                    tlsErrors->isEmpty() ? reply->errorString() : tlsErrors->join(QStringLiteral("; "))));
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        throw HttpError(0, QStringLiteral("The %1 at %2 sent nothing for %3.").arg(service, host, duration(timeout)));
    default:
        throw HttpError(0, QStringLiteral("The %1 at %2 cannot be reached: %3").arg(service, host, reply->errorString()));
    }
}

} // namespace penmark
