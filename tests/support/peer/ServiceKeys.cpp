/*
 * Makes or loads an RSA key with a self-signed certificate for the peer's services, and opens what
 * clients encrypted for it. Generate writes both as PEM files into one folder, and LoadOrGenerate
 * reads them back from there. Failures while preparing the keys throw through check(), whereas
 * OpenEnvelope and Decrypt return nullopt for input they cannot open, so a caller can answer a bad
 * message. VerifySignature stands apart: it works with the certificate it is given and uses no
 * ServiceKeys object.
 */
#include "peer/ServiceKeys.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <stdexcept>

namespace penmark::peer {

namespace {

struct BioDeleter
{
    // Frees the BIO also when check() throws halfway through a method.
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using BioPtr = std::unique_ptr<BIO, BioDeleter>;

void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("The services' key pair: ") + what + " failed");
}

BioPtr memoryOf(const QByteArray& data)
{
    return BioPtr(BIO_new_mem_buf(data.constData(), int(data.size())));
}

QByteArray contentOf(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The bytes belong to the BIO, so they are copied here and the result may outlive it.
    return QByteArray(data, int(size));
}

QByteArray read(const QString& path)
{
    QFile file(path);
    check(file.open(QIODevice::ReadOnly), "reading");
    return file.readAll();
}

void write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // A write that takes fewer bytes than asked counts as a failure too.
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size(), "writing");
}

} // namespace

ServiceKeys ServiceKeys::Generate(const QString& folder)
{
    check(QDir().mkpath(folder), "the folder");
    ServiceKeys keys;
    keys.m_folder = QDir(folder).absolutePath();
    // The key must be RSA because Decrypt sets OAEP padding, which other key types do not have.
    keys.m_key.reset(EVP_RSA_gen(2048), EVP_PKEY_free);
    check(keys.m_key != nullptr, "key generation");

    keys.m_certificate.reset(X509_new(), X509_free);
    X509* c = keys.m_certificate.get();
    // The version field counts from zero, so 2 means X.509 version 3.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), 4242);
    // The start lies a day back, so a clock that runs some hours behind still finds the
    // certificate valid.
    X509_gmtime_adj(X509_getm_notBefore(c), -24L * 3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 365L * 24 * 3600);
    X509_set_pubkey(c, keys.m_key.get());
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Penmark local peer services"), -1, -1, 0);
    X509_set_issuer_name(c, name);
    // Signing comes last because the signature covers the fields set above. X509_sign returns the
    // signature's length, hence the test for more than zero.
    check(X509_sign(c, keys.m_key.get(), EVP_sha256()) > 0, "certificate signature");

    BioPtr cert(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(cert.get(), c) == 1, "PEM certificate");
    write(keys.CertificateFile(), contentOf(cert.get()));
    BioPtr key(BIO_new(BIO_s_mem()));
    // No cipher and no password are given, so LoadOrGenerate can read the key back without asking
    // for one.
    check(PEM_write_bio_PrivateKey(key.get(), keys.m_key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1, "PEM key");
    write(keys.KeyFile(), contentOf(key.get()));
    return keys;
}

ServiceKeys ServiceKeys::LoadOrGenerate(const QString& folder)
{
    ServiceKeys keys;
    keys.m_folder = QDir(folder).absolutePath();
    // Both files are needed: if one is missing, a new pair is generated and the remaining file is
    // overwritten. A file that exists but cannot be read or parsed throws instead.
    if (!QFile::exists(keys.CertificateFile()) || !QFile::exists(keys.KeyFile()))
        return Generate(folder);
    // A memory BIO reads the bytes in place: they must outlive it.
    const QByteArray certificatePem = read(keys.CertificateFile());
    BioPtr certificate = memoryOf(certificatePem);
    keys.m_certificate.reset(PEM_read_bio_X509(certificate.get(), nullptr, nullptr, nullptr), X509_free);
    check(keys.m_certificate != nullptr, "reading the certificate");
    const QByteArray keyPem = read(keys.KeyFile());
    BioPtr key = memoryOf(keyPem);
    keys.m_key.reset(PEM_read_bio_PrivateKey(key.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    check(keys.m_key != nullptr, "reading the key");
    return keys;
}

const ServiceKeys& ServiceKeys::ForTests()
{
    // Declared before the keys, so the folder exists when they are generated on the first call and
    // is removed after they are destroyed at exit.
    static QTemporaryDir folder;
    static const ServiceKeys keys = Generate(folder.path());
    return keys;
}

QString ServiceKeys::CertificateFile() const
{
    return QDir(m_folder).filePath(QStringLiteral("service.pem"));
}

QString ServiceKeys::KeyFile() const
{
    return QDir(m_folder).filePath(QStringLiteral("service.key"));
}

QByteArray ServiceKeys::CertificateDer() const
{
    // A null pointer makes i2d_X509 allocate the buffer itself; it is copied below and must be
    // released with OPENSSL_free.
    unsigned char* out = nullptr;
    const int size = i2d_X509(m_certificate.get(), &out);
    check(size > 0, "DER certificate");
    QByteArray der(reinterpret_cast<const char*>(out), size);
    OPENSSL_free(out);
    return der;
}

std::optional<QByteArray> ServiceKeys::OpenEnvelope(const QByteArray& message) const
{
    BioPtr in = memoryOf(message);
    CMS_ContentInfo* cms = d2i_CMS_bio(in.get(), nullptr);
    if (!cms)
        return std::nullopt;
    std::optional<QByteArray> content;
    BioPtr out(BIO_new(BIO_s_mem()));
    // The type is tested first, so a message that is CMS but not enveloped, such as a signed one,
    // gives nullopt. The certificate lets CMS_decrypt find the recipient entry meant for this key.
    if (OBJ_obj2nid(CMS_get0_type(cms)) == NID_pkcs7_enveloped
        && CMS_decrypt(cms, m_key.get(), m_certificate.get(), nullptr, out.get(), CMS_BINARY) == 1)
        content = contentOf(out.get());
    CMS_ContentInfo_free(cms);
    return content;
}

std::optional<QByteArray> ServiceKeys::Decrypt(const QByteArray& cipher) const
{
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(m_key.get(), nullptr),
                                                                    EVP_PKEY_CTX_free);
    const auto* in = reinterpret_cast<const unsigned char*>(cipher.constData());
    // The first decrypt call has no output buffer and only reports the largest size, 256 bytes for
    // a 2048-bit key. The second stores the real length, so a 32-byte secret leaves size at 32 and
    // the buffer is shortened to that.
    size_t size = 0;
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) <= 0
        || EVP_PKEY_decrypt(ctx.get(), nullptr, &size, in, size_t(cipher.size())) != 1)
        return std::nullopt;
    QByteArray plain(qsizetype(size), Qt::Uninitialized);
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &size, in,
                         size_t(cipher.size()))
        != 1)
        return std::nullopt;
    plain.resize(qsizetype(size));
    return plain;
}

bool VerifySignature(const QByteArray& certificateDer, const QByteArray& data, const QByteArray& signature)
{
    // d2i_X509 moves the pointer it is given past the bytes it read, so it gets a variable of its
    // own.
    const auto* der = reinterpret_cast<const unsigned char*>(certificateDer.constData());
    std::unique_ptr<X509, decltype(&X509_free)> certificate(d2i_X509(nullptr, &der, long(certificateDer.size())),
                                                            X509_free);
    if (!certificate)
        return false;
    // The key is borrowed from the certificate and must not be freed here.
    EVP_PKEY* key = X509_get0_pubkey(certificate.get());
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Filled in by EVP_DigestVerifyInit and owned by ctx, so it has no deleter. Setting RSA
    // padding on it fails for a certificate with another kind of key, which then gives false.
    EVP_PKEY_CTX* keyContext = nullptr;
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), &keyContext, EVP_sha256(), nullptr, key) != 1
        || EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) <= 0)
        return false;
    // The result is 1 for a match, 0 for a mismatch and may be negative on an error, so a plain
    // truth test would take an error for a match.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                            size_t(data.size()))
        == 1;
}

} // namespace penmark::peer
