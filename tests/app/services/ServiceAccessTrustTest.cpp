// Service addresses come from requests and server configurations: only an
// https address on one of the deployment's trusted hosts is ever sent
// anything.

#include "ServicePeerFixture.h"

#include "app/foundation/AppSettings.h"
#include "service_client/contracts/Service1Record04.h"
#include "service_client/contracts/Service1Record17.h"
#include "service_client/contracts/Service1Record22.h"

#include <gtest/gtest.h>

using namespace penmark;
using test::RunTask;

namespace {

class ServiceAccessTrustTest : public test::ServicePeerFixture
{
};

TEST_F(ServiceAccessTrustTest, AnAddressOffTheTrustedHostsIsRefusedBeforeAnythingIsSent)
{
    // The peer's certificate is valid for localhost as well: only the trusted
    // host list keeps these requests from going out, credentials and all.
    AppSettings::SetUserName(QStringLiteral("user"));
    AppSettings::SetPassword(QStringLiteral("secret"));
    // Replaces the fixture's instance, which was built before the credentials were set.
    access = std::make_unique<ServiceAccess>();
    // The new instance does not inherit the fixture's reader, so the one without a position source
    // is set again to keep submissions from waiting.
    access->SetLocationReader(LocationReader({}, LocationReader::DefaultTimeLimit));

    // Each address breaks exactly one rule: this one keeps https, port and path but names an
    // unlisted host, while the next keeps the trusted host and drops https.
    QUrl localhost = Peer().Address(QLatin1String(Service1Path));
    localhost.setHost(QStringLiteral("localhost"));
    QUrl plain = Peer().Address(QLatin1String(Service1Path));
    plain.setScheme(QStringLiteral("http"));

    for (const QUrl& address : {localhost, plain}) {
        // The given ServiceAddress replaces the fixture's default entry, so the refused address is
        // the only one in the configuration.
        const QString configuration = Configuration({{QStringLiteral("ServiceAddress"), address.toString()}});
        auto job = std::make_shared<Service1Record17>();
        job->SetValue003(std::make_shared<Service1Record04>());
        // SubmitDocumentAsync gets its configuration through the job, the other operations through
        // the definition, so both must carry the bad address.
        job->Value003()->SetValue027(configuration);
        RequestDefinition definition;
        definition.SetText1(QStringLiteral("request-1"));
        definition.SetText3(QStringLiteral("ZGF0YQ=="));
        definition.SetText4(QStringLiteral("k4"));
        definition.SetText5(QStringLiteral("k5"));
        // Swapping only the path keeps the wrong host or scheme, so the second service's address
        // is just as unacceptable.
        definition.SetText6(QString(address.toString()).replace(QLatin1String(Service1Path), QLatin1String(Service2Path)));
        definition.SetServerConfigText(configuration);
        RequestHolder holder;
        holder.SetDefinition(definition);

        const QString name = address.toString();
        EXPECT_THROW(RunTask(access->SubmitDocumentAsync(QByteArray("i"), QByteArray("d"), job, QStringLiteral("x"))),
                     Error)
            << qPrintable(name);
        EXPECT_THROW(RunTask(access->Service1OperationBAsync(definition)), Error) << qPrintable(name);
        EXPECT_THROW(RunTask(access->Service1OperationCAsync(definition, QByteArray("cert"))), Error) << qPrintable(name);
        EXPECT_THROW(RunTask(access->Service2OperationAAsync(definition)), Error) << qPrintable(name);
        EXPECT_THROW(RunTask(access->Service2OperationCAsync(DeviceInformation(), holder)), Error) << qPrintable(name);
    }
    // An Error alone could also come from a call that went out and failed; the empty request list
    // shows that nothing reached the peer.
    EXPECT_TRUE(Requests().isEmpty());
    // One message per address: the first belongs to localhost, the second to the http address.
    EXPECT_TRUE(logger.Contains(QStringLiteral("not one of the trusted hosts")));
    EXPECT_TRUE(logger.Contains(QStringLiteral("only https addresses")));
    EXPECT_FALSE(logger.Contains(QStringLiteral("secret")));
}

TEST_F(ServiceAccessTrustTest, TheTrustedHostIsSentTheServiceCredentialsWhenItAsks)
{
    AppSettings::SetUserName(QStringLiteral("user"));
    AppSettings::SetPassword(QStringLiteral("secret"));
    // Built after the settings so that it starts with both credentials present.
    access = std::make_unique<ServiceAccess>();
    peer::PeerResponse challenge = peer::PeerResponse::Text(401, "");
    challenge.Headers.append(QPair<QByteArray, QByteArray>("WWW-Authenticate", "Basic realm=\"service\""));
    // The responses are used in turn: the first request gets the 401 challenge, the repeated one
    // gets the result.
    Serve<Service1Op14Operation>({challenge, Result<Service1Op14Operation>(QStringLiteral("<Value163>true</Value163>"))});
    RequestDefinition definition;
    definition.SetText3(QStringLiteral("ZGF0YQ=="));
    definition.SetServerConfigText(Configuration());

    // A single call covers both exchanges; the true value can only come from the second response.
    EXPECT_TRUE(RunTask(access->Service1OperationCAsync(definition, QByteArray("cert")))->Value163());
    // Nothing goes before the service asks; then the stored credentials do.
    ASSERT_EQ(Requests().size(), 2);
    EXPECT_TRUE(Requests().first().Header("Authorization").isNull());
    // Basic authentication sends the user name and password joined by a colon and encoded as
    // Base64.
    EXPECT_EQ(Requests().last().Header("Authorization"), "Basic " + QByteArray("user:secret").toBase64());
}

} // namespace
