// The cipher service checked against the openssl command-line tool.
#include "app/crypto/OpensslTool.h"
#include "support/RecordingLogger.h"
#include "app/foundation/CryptoService.h"
#include "platform/core/Error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using namespace penmark;
using penmark::test::ReadFile;
using penmark::test::RunOpenssl;
using penmark::test::WriteFile;

namespace {

// The RSA identity is shared by the whole suite because making it starts openssl several times,
// while the cipher service and the logger are new for each test, so error counts start at zero.
// Files written through file() land in the shared identity folder, so tests need distinct file
// names.
class CryptoServiceTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { identity = std::make_unique<test::TestIdentity>(); }
    // Frees the identity here, which also removes its temporary folder with the key files, instead
    // of leaving it to static destruction.
    static void TearDownTestSuite() { identity.reset(); }

    // Holds the public certificate alone; tests use it to show what must fail, or be looked up
    // elsewhere, without a private key.
    static Certificate recipient() { return Certificate::FromPem(ReadFile(identity->CertPem())); }
    static Certificate withKey() { return recipient().WithPrivateKeyPem(ReadFile(identity->KeyPem())); }
    QString file(const QString& name) const { return identity->Path(name); }

    static std::unique_ptr<test::TestIdentity> identity;
    CryptoService crypto;
    test::RecordingLogger logger;
};

std::unique_ptr<test::TestIdentity> CryptoServiceTest::identity;

// Gives repeatable binary data: the bytes start 11, 48, 85, and since 37 is odd all 256 values
// occur before the pattern repeats. Zero bytes and line ends are thus included in the longer
// samples.
QByteArray sample(int size)
{
    QByteArray data;
    for (int i = 0; i < size; ++i)
        data.append(char((i * 37 + 11) & 0xff));
    return data;
}

// The key-text cipher is AES-256-CBC with key = SHA-256(key text) and the
// IV = the first 16 key bytes; openssl gets that key and IV explicitly.
TEST_F(CryptoServiceTest, KeyTextCipherMatchesOpensslWithKeyPrefixAsIv)
{
    struct Case { QString keyText; QByteArray data; };
    // The data lengths 0, 5, 16 and 33 cover no data, a part block, an exact block and several
    // blocks; the key texts include non-ASCII characters and a null string.
    const Case cases[] = {
        {QStringLiteral("key one"), QByteArray()},
        {QStringLiteral("key one"), QByteArray("hello")},
        {QStringLiteral("Schlüssel ✓"), sample(16)},
        {QString(), sample(33)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyText.toStdString() + " / " + std::to_string(c.data.size()));
        const QByteArray key = RunOpenssl({"dgst", "-sha256", "-binary"}, c.keyText.toUtf8());
        const QString keyHex = QString::fromLatin1(key.toHex());
        // The first 32 hex digits are the first 16 bytes of the key, the size of one AES block.
        const QByteArray expected = RunOpenssl(
            {"enc", "-aes-256-cbc", "-K", keyHex, "-iv", keyHex.left(32)}, c.data);

        const auto cipher = crypto.EncryptBytes(c.data, c.keyText);
        ASSERT_TRUE(cipher);
        EXPECT_EQ(cipher->toHex(), expected.toHex());
        // Padding is always added, even to a full block: 0 and 5 bytes give 16, 16 bytes give 32
        // and 33 bytes give 48.
        EXPECT_EQ(cipher->size(), (c.data.size() / 16 + 1) * 16);
        const auto plain = crypto.DecryptBytes(expected, c.keyText);
        ASSERT_TRUE(plain);
        EXPECT_EQ(*plain, c.data);
    }
}

TEST_F(CryptoServiceTest, WrongKeyTextFailsSilentlyAndBadKeyLengthIsLogged)
{
    const auto cipher = crypto.EncryptBytes("secret value", QStringLiteral("right"));
    ASSERT_TRUE(cipher);
    // A wrong key is noticed by the broken padding it leaves. Key and IV both come from the key
    // text, so the outcome is the same on every run, but other texts could by chance decrypt to
    // valid padding and change it.
    EXPECT_FALSE(crypto.DecryptBytes(*cipher, QStringLiteral("wrong")));
    // The key is right here, but 15 bytes are less than one cipher block.
    EXPECT_FALSE(crypto.DecryptStream(cipher->left(15), CryptoService::ComputeHash("right")));
    EXPECT_TRUE(logger.errors.isEmpty());

    // AES-256 needs a 32-byte key, so 10 bytes are a caller's mistake and are logged even while
    // LogDecryptFailures is off.
    EXPECT_FALSE(crypto.EncryptStream("data", QByteArray(10, 'k')));
    EXPECT_EQ(logger.errors.size(), 1);

    crypto.LogDecryptFailures = true;
    EXPECT_FALSE(crypto.DecryptBytes(*cipher, QStringLiteral("wrong")));
    // The count goes from one to two: the same wrong key that was silent above is now reported,
    // still without the plain text.
    EXPECT_EQ(logger.errors.size(), 2);
    EXPECT_FALSE(logger.AllText().contains(QStringLiteral("secret value")));
}

TEST_F(CryptoServiceTest, DigestsMatchOpenssl)
{
    for (const QByteArray& data : {QByteArray(), QByteArray("abc"), sample(1000)}) {
        EXPECT_EQ(CryptoService::ComputeHash(data), RunOpenssl({"dgst", "-sha256", "-binary"}, data));
        EXPECT_EQ(CryptoService::ComputeSha512(data), RunOpenssl({"dgst", "-sha512", "-binary"}, data));
    }
}

TEST_F(CryptoServiceTest, DeriveKeyIsPbkdf2HmacSha1With5000Iterations)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("password"), QStringLiteral("salt")},
        {QStringLiteral("pässwörd:with:colons"), QStringLiteral("device-1234suffix")},
        {QString(), QStringLiteral("replacement")},
    };
    for (const auto& [password, salt] : cases) {
        // Password and salt go to openssl as hex of their UTF-8 bytes, so colons and non-ASCII
        // characters reach it unchanged by option parsing or the console's encoding.
        const QByteArray expected = RunOpenssl(
            {"kdf", "-keylen", "32", "-binary", "-kdfopt", "digest:SHA1",
             "-kdfopt", "hexpass:" + QString::fromLatin1(password.toUtf8().toHex()),
             "-kdfopt", "hexsalt:" + QString::fromLatin1(salt.toUtf8().toHex()),
             "-kdfopt", "iter:5000", "PBKDF2"});
        const auto derived = CryptoService::DeriveKey(password, salt);
        ASSERT_TRUE(derived);
        EXPECT_EQ(*derived, QString::fromLatin1(expected.toBase64()));
        // 32 key bytes make 44 Base64 characters, padding included.
        EXPECT_EQ(derived->size(), 44);
    }
}

TEST_F(CryptoServiceTest, EnvelopeOpensWithOpensslCms)
{
    const QByteArray content = sample(1500);
    const QByteArray envelope = crypto.EncryptEnvelope(content, recipient());
    WriteFile(file("envelope.der"), envelope);

    // The -binary option keeps openssl from translating line ends, which would alter sample data
    // that contains such bytes.
    const QByteArray opened = RunOpenssl({"cms", "-decrypt", "-binary", "-inform", "DER", "-in", file("envelope.der"),
                                          "-recip", identity->CertPem(), "-inkey", identity->KeyPem()});
    EXPECT_EQ(opened, content);

    // Printing the structure checks what a successful decryption does not show: the content
    // cipher, how the recipient is identified and how the content key is wrapped.
    const QString printed = QString::fromLatin1(
        RunOpenssl({"cms", "-cmsout", "-print", "-inform", "DER", "-in", file("envelope.der")}));
    EXPECT_THAT(printed.toStdString(), testing::HasSubstr("aes-256-cbc"));
    EXPECT_THAT(printed.toStdString(), testing::HasSubstr("issuerAndSerialNumber"));
    EXPECT_THAT(printed.toStdString(), testing::HasSubstr("rsaEncryption"));
}

TEST_F(CryptoServiceTest, DecryptsEnvelopeMadeByOpensslWithStoreIdentity)
{
    const QByteArray content = sample(300);
    WriteFile(file("content.bin"), content);
    RunOpenssl({"cms", "-encrypt", "-binary", "-aes256", "-outform", "DER", "-in", file("content.bin"),
                "-out", file("from-openssl.der"), identity->CertPem()});
    const QByteArray message = ReadFile(file("from-openssl.der"));

    CertificateStore store;
    // The certificate passed to DecryptEnvelope has no private key, so the key has to come from
    // this store entry.
    store.Add(Certificate::FromPkcs12(ReadFile(identity->Pkcs12(false)), identity->Password));
    EXPECT_EQ(crypto.DecryptEnvelope(message, recipient(), store), content);

    CertificateStore empty;
    try {
        crypto.DecryptEnvelope(message, recipient(), empty);
        FAIL() << "a certificate missing from the store must fail";
    } catch (const Error& error) {
        // The message must name the thumbprint, so that a user can tell which certificate is
        // absent.
        EXPECT_TRUE(error.Message().contains(recipient().Thumbprint())) << error.Message().toStdString();
    }
}

TEST_F(CryptoServiceTest, Pkcs12InCurrentAndLegacyFormatsGivesCertificateAndKey)
{
    // openssl prints a label and colon-separated hex; with the colons removed the thumbprint can
    // be found inside the text, which is why the check below is contains() and not equality.
    const QString fingerprint = QString::fromLatin1(
        RunOpenssl({"x509", "-in", identity->CertPem(), "-noout", "-fingerprint", "-sha1"}))
        .remove(QLatin1Char(':'));
    for (bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "legacy" : "current");
        const Certificate certificate = Certificate::FromPkcs12(ReadFile(identity->Pkcs12(legacy)), identity->Password);
        EXPECT_TRUE(certificate.HasPrivateKey());
        EXPECT_TRUE(fingerprint.contains(certificate.Thumbprint()));
        EXPECT_THROW(Certificate::FromPkcs12(ReadFile(identity->Pkcs12(legacy)), QStringLiteral("wrong")), Error);
    }
}

TEST_F(CryptoServiceTest, SignatureVerifiesWithOpensslDgst)
{
    const QByteArray data = sample(777);
    WriteFile(file("signed.bin"), data);
    WriteFile(file("signature.bin"), crypto.SignData(data, withKey()));
    const QByteArray verdict = RunOpenssl({"dgst", "-sha256", "-verify", identity->PubPem(), "-signature",
                                           file("signature.bin"), file("signed.bin")});
    EXPECT_THAT(verdict.toStdString(), testing::HasSubstr("Verified OK"));

    EXPECT_THROW(crypto.SignData(data, recipient()), Error); // no private key
    // Exactly one error means that the failed signing was logged and the successful one above was
    // not.
    EXPECT_EQ(logger.errors.size(), 1);
}

TEST_F(CryptoServiceTest, RsaOaepInteroperatesWithOpenssl)
{
    // Both sides must use SHA-1 for the OAEP digest and for MGF1; a difference in either makes
    // decryption fail.
    const QStringList oaep{"-pkeyopt", "rsa_padding_mode:oaep", "-pkeyopt", "rsa_oaep_md:sha1",
                           "-pkeyopt", "rsa_mgf1_md:sha1"};
    const QByteArray data("session key 0123456789abcdef");

    WriteFile(file("ours.bin"), crypto.EncryptForCertificate(data, recipient()));
    EXPECT_EQ(RunOpenssl(QStringList{"pkeyutl", "-decrypt", "-inkey", identity->KeyPem(), "-in", file("ours.bin")} + oaep),
              data);

    const QByteArray theirs = RunOpenssl(QStringList{"pkeyutl", "-encrypt", "-pubin", "-inkey", identity->PubPem()} + oaep, data);
    EXPECT_EQ(crypto.DecryptForCertificate(theirs, withKey()), data);
    // A 2048-bit key gives 256 bytes of cipher text, so 100 bytes cannot be a whole message.
    EXPECT_THROW(crypto.DecryptForCertificate(theirs.left(100), withKey()), Error);
}

TEST_F(CryptoServiceTest, RandomBytesHaveTheSizeAskedAndDiffer)
{
    EXPECT_EQ(CryptoService::RandomBytes(0).size(), 0);
    EXPECT_EQ(CryptoService::RandomBytes(32).size(), 32);
    // Two equal draws of 32 random bytes are too unlikely to make this check unstable.
    EXPECT_NE(CryptoService::RandomBytes(32), CryptoService::RandomBytes(32));
    EXPECT_THROW(CryptoService::RandomBytes(-1), Error);
}

} // namespace
