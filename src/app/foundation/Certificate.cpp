/*
 * Turns DER, PEM and PKCS#12 bytes into Certificate values and reads the encoded form, thumbprint,
 * subject and public key back through OpenSSL. Each factory parses into a raw pointer, throws with
 * OpenSSL's error text when that fails, and otherwise hands the pointer to a shared_ptr that
 * carries the matching free function. PKCS#12 data gets a second try once the legacy provider is
 * loaded. Without an X509 the readers answer an empty value or null, except the description, which
 * has a fixed text.
 */
#include "app/foundation/Certificate.h"

#include "app/foundation/OpenSslHandles.h"
#include "platform/core/Error.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/provider.h>

#include <mutex>

namespace penmark {

namespace {

// Takes over the caller's reference, so the caller must not free the pointer afterwards.
std::shared_ptr<X509> shareX509(X509* x509)
{
    return std::shared_ptr<X509>(x509, X509_free);
}

std::shared_ptr<EVP_PKEY> shareKey(EVP_PKEY* key)
{
    return std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free);
}

// PKCS#12 files made by older tools protect their contents with algorithms
// that OpenSSL 3 keeps in its legacy provider; load it (with the default
// provider beside it) the first time such a file turns up.
bool loadLegacyProvider()
{
    static bool loaded = false;
    static std::once_flag once;
    // Threads that arrive during the load wait for it; its outcome, a failure too, is kept for the
    // process.
    std::call_once(once, [] {
        // Loading a provider explicitly turns off OpenSSL's automatic loading of the default one,
        // so without this line the ordinary algorithms would go missing.
        OSSL_PROVIDER* defaults = OSSL_PROVIDER_load(nullptr, "default");
        OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        loaded = defaults && legacy;
    });
    return loaded;
}

// True only when a certificate came out; the key may still be null. After false the caller must
// free both out-pointers, since a file with a key but no certificate sets one of them.
bool parsePkcs12(const QByteArray& data, const QByteArray& password, EVP_PKEY** key, X509** cert)
{
    auto bio = ossl::MemoryBio(data);
    ossl::Pkcs12 p12(d2i_PKCS12_bio(bio.get(), nullptr));
    if (!p12)
        return false;
    STACK_OF(X509)* extra = nullptr;
    const int ok = PKCS12_parse(p12.get(), password.constData(), key, cert, &extra);
    // Further certificates in the file, such as its issuers, are dropped.
    sk_X509_pop_free(extra, X509_free);
    return ok == 1 && *cert;
}

} // namespace

Certificate Certificate::FromDer(const QByteArray& der)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    X509* x509 = d2i_X509(nullptr, &bytes, long(der.size()));
    if (!x509)
        throw Error(QStringLiteral("The data is not a DER certificate: %1").arg(ossl::LastErrorText()));
    Certificate result;
    result.m_x509 = shareX509(x509);
    return result;
}

Certificate Certificate::FromPem(const QByteArray& pem)
{
    auto bio = ossl::MemoryBio(pem);
    X509* x509 = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr);
    if (!x509)
        throw Error(QStringLiteral("The data is not a PEM certificate: %1").arg(ossl::LastErrorText()));
    Certificate result;
    result.m_x509 = shareX509(x509);
    return result;
}

Certificate Certificate::FromPkcs12(const QByteArray& data, const QString& password)
{
    const QByteArray pass = password.toUtf8();
    EVP_PKEY* key = nullptr;
    X509* x509 = nullptr;
    bool ok = parsePkcs12(data, pass, &key, &x509);
    if (!ok) {
        EVP_PKEY_free(key);
        X509_free(x509);
        key = nullptr;
        x509 = nullptr;
        // Keeps the first try's errors out of the text thrown for the second.
        ERR_clear_error();
        ok = loadLegacyProvider() && parsePkcs12(data, pass, &key, &x509);
    }
    if (!ok) {
        EVP_PKEY_free(key);
        X509_free(x509);
        throw Error(QStringLiteral("The PKCS#12 data cannot be read (damaged, or a wrong password): %1")
                        .arg(ossl::LastErrorText()));
    }
    Certificate result;
    result.m_x509 = shareX509(x509);
    if (key)
        result.m_key = shareKey(key);
    return result;
}

Certificate Certificate::WithPrivateKeyPem(const QByteArray& pem) const
{
    auto bio = ossl::MemoryBio(pem);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr);
    if (!key)
        throw Error(QStringLiteral("The data is not a PEM private key: %1").arg(ossl::LastErrorText()));
    Certificate result = *this;
    result.m_key = shareKey(key);
    return result;
}

QByteArray Certificate::Der() const
{
    if (!m_x509)
        return QByteArray();
    // Given a null pointer, i2d_X509 allocates the buffer itself, hence the copy and the
    // OPENSSL_free.
    unsigned char* out = nullptr;
    const int size = i2d_X509(m_x509.get(), &out);
    if (size <= 0)
        return QByteArray();
    QByteArray der(reinterpret_cast<const char*>(out), size);
    OPENSSL_free(out);
    return der;
}

QString Certificate::Thumbprint() const
{
    if (!m_x509)
        return QString();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (X509_digest(m_x509.get(), EVP_sha1(), digest, &size) != 1)
        return QString();
    // Two digits per byte: the 20 bytes of SHA-1 become 40 characters.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(size)).toHex().toUpper());
}

QString Certificate::Description() const
{
    if (!m_x509)
        return QStringLiteral("(no certificate)");
    char* line = X509_NAME_oneline(X509_get_subject_name(m_x509.get()), nullptr, 0);
    const QString text = line ? QString::fromUtf8(line) : QString();
    OPENSSL_free(line);
    return text;
}

EVP_PKEY* Certificate::PublicKeyHandle() const
{
    return m_x509 ? X509_get0_pubkey(m_x509.get()) : nullptr;
}

} // namespace penmark
