/*
 * Drives ServiceAccess against fakes and checks what it returns, what it keeps and what it logs.
 * The collaborators are process-wide: a test puts a file service into DependencyService, values
 * into AppSettings or hosts into deployment.json, and ServiceAccess picks them up from there.
 * Order therefore matters. Proxy credentials are settled when a ServiceAccess is constructed,
 * while the service credentials and trusted hosts are looked at again when a client is configured.
 * Location tests pass in a scripted reader instead and follow the value kept between readings.
 */
#include "app/services/ServiceAccess.h"

#include "app/crypto/OpensslTool.h"
#include "support/RecordingLogger.h"
#include "app/services/FakeFileService.h"
#include "app/foundation/AppSettings.h"
#include "app/services/PersonalCertificateStore.h"
#include "app/services/ScriptedPositionSource.h"
#include "platform/soap/DefaultWebProxy.h"
#include "platform/ui/DependencyService.h"
#include "service_client/clients/Service1Client.h"
#include "service_client/contracts/Service2Record10.h"
#include "support/RunTask.h"
#include "support/TempDataDir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace penmark;

class ServiceAccessTest : public ::testing::Test
{
protected:
    // The fake is created but not registered, so a test can also run with no file service at all.
    // Clearing here and in TearDown keeps a registration from reaching another test.
    void SetUp() override
    {
        ui::DependencyService::Clear();
        files = std::make_shared<test::FakeFileService>();
    }
    void TearDown() override { ui::DependencyService::Clear(); }

    test::RecordingLogger logger;
    std::shared_ptr<test::FakeFileService> files;
};

TEST_F(ServiceAccessTest, ClientCertificateComesFromTheFileServiceWithItsKey)
{
    test::TestIdentity identity;
    // The container and the password must come from the same identity, because the password is
    // what opens it.
    files->certificate = test::ReadFile(identity.Pkcs12(false));
    files->secret = identity.Password;
    ui::DependencyService::Register<IFileService>(files);

    const auto certificate = ServiceAccess().GetClientCertificate();
    ASSERT_TRUE(certificate.has_value());
    EXPECT_TRUE(certificate->HasPrivateKey());
    // The static reader uses the same registered service without an instance, so both routes must
    // end at the same thumbprint.
    const auto again = ServiceAccess::ReadClientCertificate();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->Thumbprint(), certificate->Thumbprint());
}

TEST_F(ServiceAccessTest, UnreadableClientCertificateGivesNothingAndLogs)
{
    test::TestIdentity identity;
    struct Case
    {
        const char* name;
        // False leaves DependencyService empty, which differs from a registered service that has
        // no certificate to give.
        bool registered;
        std::optional<QByteArray> data;
        std::optional<QString> secret;
    };
    const Case cases[] = {
        {"no file service", false, std::nullopt, std::nullopt},
        {"no certificate", true, std::nullopt, identity.Password},
        {"wrong password", true, test::ReadFile(identity.Pkcs12(false)), QStringLiteral("wrong")},
        {"not a certificate", true, QByteArray("garbage"), identity.Password},
    };
    for (const Case& c : cases) {
        // Registration and log are reset for each case. Otherwise a message logged by an earlier
        // case would satisfy the check below for a later one that logged nothing.
        ui::DependencyService::Clear();
        logger.lines.clear();
        files->certificate = c.data;
        files->secret = c.secret;
        if (c.registered)
            ui::DependencyService::Register<IFileService>(files);
        EXPECT_FALSE(ServiceAccess().GetClientCertificate().has_value()) << c.name;
        EXPECT_TRUE(logger.Contains(QStringLiteral("client certificate"))) << c.name;
        // Two of the cases hand over the real password together with missing or unreadable data,
        // so a log line quoting it would fail here.
        EXPECT_FALSE(logger.Contains(identity.Password)) << c.name;
    }
}

TEST_F(ServiceAccessTest, RandomKeyHasOneLatin1CharacterPerByte)
{
    ServiceAccess access;
    const auto key = access.GenerateRandomKey(32);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->size(), 32);
    for (QChar c : *key)
        EXPECT_LT(c.unicode(), 0x100);
    // Two independent draws of 32 bytes match with a chance of 1 in 2^256, so equality means the
    // generator repeats itself.
    EXPECT_NE(access.GenerateRandomKey(32), key);
    // Length zero is a valid request and yields a present, empty key; a negative length, tested at
    // the end, yields no key and a log line.
    EXPECT_EQ(access.GenerateRandomKey(0), QString(""));

    // Over many keys every byte value shows up, the zero byte included.
    QSet<ushort> seen;
    // 200 keys of 64 characters give 12,800 draws, about 50 for each of the 256 values. The chance
    // that some value never appears is far below one in a billion billion, so the check does not
    // fail at random.
    for (int i = 0; i < 200; ++i) {
        const QString more = access.GenerateRandomKey(64).value();
        for (QChar c : more)
            seen.insert(c.unicode());
    }
    EXPECT_TRUE(seen.contains(0));
    EXPECT_EQ(seen.size(), 256);

    EXPECT_FALSE(access.GenerateRandomKey(-1).has_value());
    EXPECT_TRUE(logger.Contains(QStringLiteral("random key")));
}

namespace {

using test::ScriptedPositionSource;

// The limit is short only where the source stays silent and the limit ends
// the reading; a source that answers must never meet it.
LocationReader readerAnswering(std::optional<ScriptedPositionSource::Answer> answer)
{
    // An empty optional compares unequal to Silence, so the "no source" case gets the long limit,
    // like a source that answers.
    const bool silent = answer == ScriptedPositionSource::Answer::Silence;
    return test::ScriptedReader(answer, silent ? std::chrono::milliseconds(50)
                                               : std::chrono::milliseconds(test::WaitGuardMs));
}

} // namespace

TEST_F(ServiceAccessTest, TheLocationIsKeptUntilAReadingEndsWithoutOne)
{
    using A = ScriptedPositionSource::Answer;
    ServiceAccess access;
    // Must equal the position the scripted source reports, since the steps compare against it
    // exactly.
    const DeviceLocation berlin{52.5, 13.4, 34.0};
    struct Step
    {
        const char* name;
        std::optional<A> answer;
        std::optional<DeviceLocation> expected;
    };
    // The steps depend on their order: the position read in the second one is what the next three
    // must preserve and what the silent source finally clears.
    const Step steps[] = {
        {"no source before any reading", std::nullopt, std::nullopt},
        {"a position", A::Position, berlin},
        {"access refused keeps it", A::AccessRefused, berlin},
        {"a failing source keeps it", A::Failure, berlin},
        {"no source keeps it", std::nullopt, berlin},
        {"no answer within the limit clears it", A::Silence, std::nullopt},
    };
    for (const Step& step : steps) {
        // Only the reader is replaced. The ServiceAccess lives through all steps, so its kept
        // location carries over from one to the next.
        access.SetLocationReader(readerAnswering(step.answer));
        EXPECT_EQ(test::RunTask(access.GetCurrentLocationAsync()), step.expected) << step.name;
        EXPECT_EQ(access.LastLocation(), step.expected) << step.name;
    }
    // Only the failure that is not an expected one is written down.
    EXPECT_TRUE(logger.Contains(QStringLiteral("position source failed")));
    EXPECT_FALSE(logger.Contains(QStringLiteral("may not be read")));
}

TEST_F(ServiceAccessTest, ABackgroundReadingKeepsItsAnswerAndAsksNoSourceWhileOneIsOnItsWay)
{
    using A = ScriptedPositionSource::Answer;
    const DeviceLocation berlin{52.5, 13.4, 34.0};
    struct Case
    {
        const char* name;
        std::optional<A> answer;
        std::chrono::milliseconds limit;
        // Sources made by two readings started one after the other, the
        // second once the first has ended (or at once when it cannot end).
        int asked;
        // Empty when no reading yields a position; the loop then has nothing to wait for before it
        // starts the second reading.
        std::optional<DeviceLocation> kept;
    };
    const Case cases[] = {
        {"a position, then another reading", A::Position, std::chrono::milliseconds(50), 2, berlin},
        {"a source that never answers is asked once", A::Silence, test::NeverWithinATest, 1, std::nullopt},
        {"no source: nobody is asked again", std::nullopt, std::chrono::milliseconds(50), 1, std::nullopt},
    };
    for (const Case& c : cases) {
        ServiceAccess access;
        int asked = 0;
        // The counter goes up when the reader tries to obtain a source, so it reaches 1 even in
        // the case where there is none.
        access.SetLocationReader(test::ScriptedReader(c.answer, c.limit, &asked));
        access.StartLocationReading();
        EXPECT_EQ(asked, 1) << c.name;
        if (c.kept) {
            // The first reading has to end before the second starts. Were it still running, the
            // second start would be ignored and the count would stay at 1 instead of reaching 2.
            ASSERT_TRUE(test::WaitUntil([&] { return access.LastLocation() == c.kept; })) << c.name;
        }
        access.StartLocationReading();
        EXPECT_EQ(asked, c.asked) << c.name;
        // In the first case a new reading has just begun, and the earlier position must stay
        // available meanwhile.
        EXPECT_EQ(access.LastLocation(), c.kept) << c.name;
    }
}

TEST_F(ServiceAccessTest, ProxyAndServiceCredentialsAreUsedOnlyWhenBothPartsAreSet)
{
    struct Case
    {
        const char* name;
        QString user;
        QString password;
        bool used;
    };
    const Case cases[] = {
        {"both", QStringLiteral("u"), QStringLiteral("p"), true},
        {"user only", QStringLiteral("u"), QString(), false},
        {"password only", QString(), QStringLiteral("p"), false},
    };
    for (const Case& c : cases) {
        // Old proxy credentials are planted first, so the incomplete cases prove that construction
        // removes them rather than merely adding none.
        soap::DefaultWebProxy::SetCredentials(QStringLiteral("old"), QStringLiteral("old"));
        AppSettings::SetProxyUserName(c.user);
        AppSettings::SetProxyPassword(c.password);
        AppSettings::SetUserName(c.user);
        AppSettings::SetPassword(c.password);
        // Constructed after the settings, because the proxy check that follows relies on the
        // constructor having read them.
        ServiceAccess access;
        EXPECT_EQ(soap::DefaultWebProxy::Credentials().has_value(), c.used) << c.name;
        EXPECT_EQ(access.SharedBinding()->ClientCredentialType == soap::HttpClientCredentialType::Basic, c.used)
            << c.name;
    }
    // The proxy credentials are static and would otherwise outlive this test.
    soap::DefaultWebProxy::ClearCredentials();
}

TEST_F(ServiceAccessTest, CredentialsSetLaterSwitchTheSharedBindingAtTheNextClient)
{
    ServiceAccess access;
    // The settings must not hold both parts at this point, or the later switch to Basic would
    // prove nothing.
    ASSERT_EQ(access.SharedBinding()->ClientCredentialType, soap::HttpClientCredentialType::None);
    AppSettings::SetUserName(QStringLiteral("user"));
    AppSettings::SetPassword(QStringLiteral("secret"));
    QFile config(test::TempDataDir::File(QStringLiteral("deployment.json")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(R"({"trustedHosts": ["service.example"]})");
    // Closing flushes the file, so the host list is complete on disk before a client is
    // configured.
    config.close();

    Service1Client elsewhere(access.SharedBinding(), soap::EndpointAddress(QStringLiteral("https://other.example/s")));
    access.ConfigureClient(&elsewhere);
    // The settings are complete by now, so only the host, absent from the list, keeps the user
    // name from this client.
    EXPECT_TRUE(elsewhere.Credentials().UserName.UserName.isEmpty());

    Service1Client trusted(access.SharedBinding(), soap::EndpointAddress(QStringLiteral("https://service.example/s")));
    access.ConfigureClient(&trusted);
    EXPECT_EQ(trusted.Credentials().UserName.UserName, QStringLiteral("user"));
    EXPECT_EQ(access.SharedBinding()->ClientCredentialType, soap::HttpClientCredentialType::Basic);
}

TEST_F(ServiceAccessTest, AServiceResultIsStoredOnlyWithStatusZero)
{
    struct DataFiles : test::FakeFileService
    {
        void WriteDataFile(const QByteArray& data) override { written = data; }
        // Stays empty until a write happens, which tells "never written" apart from "written with
        // no bytes".
        std::optional<QByteArray> written;
    };
    auto dataFiles = std::make_shared<DataFiles>();
    ui::DependencyService::Register<IFileService>(dataFiles);
    ServiceAccess access;
    Service2Record10 result;
    result.SetValue252(QStringLiteral("payload"));

    result.SetValue163(3);
    // Caught by hand because the message is checked too: it must end with the rejected status.
    try {
        access.StoreServiceResult(result);
        ADD_FAILURE() << "status 3 was taken";
    } catch (const Error& error) {
        EXPECT_TRUE(error.Message().endsWith(QStringLiteral("status 3."))) << qPrintable(error.Message());
    }
    // Checked before the successful call, since the same recorder receives that write.
    EXPECT_FALSE(dataFiles->written.has_value());

    result.SetValue163(0);
    access.StoreServiceResult(result);
    EXPECT_EQ(dataFiles->written, QByteArray("payload"));
}

TEST_F(ServiceAccessTest, ThePersonalStoreFindsAnInstalledCertificateByItsThumbprint)
{
    test::TestIdentity identity;
    ServiceAccess access;
    const Certificate certificate = Certificate::FromPem(test::ReadFile(identity.CertPem()));
    const QByteArray thumbprint = certificate.Thumbprint().toUtf8();
    EXPECT_FALSE(access.FindCertificate(thumbprint).has_value());

    access.InstallCertificate(test::ReadFile(identity.CertPem()));
    // The first install passed PEM and this one passes DER of the same certificate, so both
    // encodings are accepted and repeating is harmless.
    access.InstallCertificate(certificate.Der()); // again: no error

    const auto found = access.FindCertificate(thumbprint);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->Der(), certificate.Der());
    // Lookup is case-sensitive: the thumbprint matches only as Thumbprint() spells it.
    EXPECT_FALSE(access.FindCertificate(thumbprint.toLower()).has_value());
    // Stored files are named after thumbprints, so text shaped like a path must simply find
    // nothing.
    EXPECT_FALSE(access.FindCertificate("../../etc/passwd").has_value());

    const QFileInfo file(PersonalCertificateStore().Folder() + QLatin1Char('/') + certificate.Thumbprint()
                         + QStringLiteral(".der"));
    // Masks out the owner's bits; group and others may neither read nor write the stored file.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    // Neither the lookups that found nothing nor the repeated install count as errors.
    EXPECT_TRUE(logger.errors.isEmpty());
}
