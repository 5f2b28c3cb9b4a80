// The client certificate and its protected password on disk.
#include "app/crypto/OpensslTool.h"
#include "support/RecordingLogger.h"
#include "host/CredentialFiles.h"
#include "platform/core/Error.h"
#include "support/TempDataDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace penmark;
using penmark::test::TempDataDir;

namespace {

// Saves a client certificate and its password through CredentialFiles and reads them back, either
// with the same object or with a new one on the same folder. A new object shows that the values
// come from disk and that the key text decides whether the password opens. Missing files and an
// unopenable password both read as nullopt; only the latter logs an error.
constexpr QFile::Permissions GroupOrOther = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

class CredentialFilesTest : public testing::Test
{
protected:
    QString folder() const { return TempDataDir::File(QStringLiteral("credentials")); }
    // The tests do not hand this to CredentialFiles, yet the errors it logs arrive here.
    test::RecordingLogger logger;
};

TEST_F(CredentialFilesTest, SavedCredentialsReadBackAndPasswordIsNeverInTheClear)
{
    host::CredentialFiles files(folder(), QStringLiteral("credential key"));
    // The explicit length is needed because the fourth byte is zero: taken as a C string, the
    // certificate would end after three bytes.
    const QByteArray certificate("\x30\x82\x01\x00 pkcs12 bytes", 18);
    files.SaveCredentials(certificate, QByteArrayLiteral("p12 pässword"));

    EXPECT_EQ(files.ReadCertificate(), certificate);
    EXPECT_EQ(files.ReadSecret(), QStringLiteral("p12 pässword"));
    // "p12" is the plain ASCII start of the password, so this check does not depend on how the "ä"
    // is encoded.
    EXPECT_FALSE(test::ReadFile(files.SecretPath()).contains("p12"));
    for (const QString& path : {files.CertificatePath(), files.SecretPath()})
        EXPECT_EQ(QFile::permissions(path) & GroupOrOther, QFile::Permissions()) << path.toStdString();

    // A second save replaces the first, and a fresh object with the same key text must see the new
    // password.
    files.SaveCredentials(QByteArrayLiteral("second"), QByteArrayLiteral("new password"));
    EXPECT_EQ(host::CredentialFiles(folder(), QStringLiteral("credential key")).ReadSecret(),
              QStringLiteral("new password"));
    EXPECT_FALSE(logger.AllText().contains(QStringLiteral("password")));
}

TEST_F(CredentialFilesTest, MissingFilesReadAsNothing)
{
    host::CredentialFiles files(folder(), QStringLiteral("credential key"));
    EXPECT_EQ(files.ReadCertificate(), std::nullopt);
    EXPECT_EQ(files.ReadSecret(), std::nullopt);
    EXPECT_TRUE(logger.errors.isEmpty());
}

// A password file that does not open with the key is a failure: its content
// is never handed out as the password.
TEST_F(CredentialFilesTest, UnopenablePasswordFileIsAFailureNotTheFileText)
{
    host::CredentialFiles files(folder(), QStringLiteral("credential key"));
    files.SaveCredentials(QByteArrayLiteral("cert"), QByteArrayLiteral("the password"));
    // The wrong key gives the first of the two errors counted below; the overwritten file gives
    // the second.
    EXPECT_EQ(host::CredentialFiles(folder(), QStringLiteral("another key")).ReadSecret(), std::nullopt);

    test::WriteFile(files.SecretPath(), "plain text password");
    EXPECT_EQ(files.ReadSecret(), std::nullopt);
    EXPECT_EQ(logger.errors.size(), 2);
    EXPECT_FALSE(logger.AllText().contains(QStringLiteral("plain text password")));
}

TEST_F(CredentialFilesTest, KeyTextComesFromTheInstallationWhenNotGiven)
{
    host::CredentialFiles files(folder());
    files.SaveCredentials(QByteArrayLiteral("cert"), QByteArrayLiteral("pw"));
    // Both objects must arrive at the same key text on their own, or the second could not open
    // what the first saved.
    EXPECT_EQ(host::CredentialFiles(folder()).ReadSecret(), QStringLiteral("pw"));
}

} // namespace
