#include "app/services/ServiceAccess.h"

#include "app/crypto/OpensslTool.h"
#include "support/RecordingLogger.h"
#include "app/services/FakeFileService.h"
#include "platform/ui/DependencyService.h"

#include <gtest/gtest.h>

using namespace penmark;

class ServiceAccessTest : public ::testing::Test
{
protected:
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
    files->certificate = test::ReadFile(identity.Pkcs12(false));
    files->secret = identity.Password;
    ui::DependencyService::Register<IFileService>(files);

    const auto certificate = ServiceAccess().GetClientCertificate();
    ASSERT_TRUE(certificate.has_value());
    EXPECT_TRUE(certificate->HasPrivateKey());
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
        ui::DependencyService::Clear();
        logger.lines.clear();
        files->certificate = c.data;
        files->secret = c.secret;
        if (c.registered)
            ui::DependencyService::Register<IFileService>(files);
        EXPECT_FALSE(ServiceAccess().GetClientCertificate().has_value()) << c.name;
        EXPECT_TRUE(logger.Contains(QStringLiteral("client certificate"))) << c.name;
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
    EXPECT_NE(access.GenerateRandomKey(32), key);
    EXPECT_EQ(access.GenerateRandomKey(0), QString(""));

    // Over many keys every byte value shows up, the zero byte included.
    QSet<ushort> seen;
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
