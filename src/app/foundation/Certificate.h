#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace penmark {

// An X.509 certificate, with its private key when it came from a PKCS#12
// file or a key was attached. Copies share the same OpenSSL objects, which
// are never modified after construction.
class Certificate
{
public:
    Certificate() = default;

    // Each factory throws penmark::Error when the bytes are not what it reads.
    static Certificate FromDer(const QByteArray& der);
    static Certificate FromPem(const QByteArray& pem);
    // A PKCS#12 file: its certificate and private key. Files protected with
    // the older PKCS#12 algorithms (RC2, 3DES) are read too.
    static Certificate FromPkcs12(const QByteArray& data, const QString& password);
    // This certificate with the given PEM private key attached.
    Certificate WithPrivateKeyPem(const QByteArray& pem) const;

    bool IsNull() const { return !m_x509; }
    bool HasPrivateKey() const { return bool(m_key); }

    QByteArray Der() const;
    // SHA-1 of the DER form as upper-case hex, the usual certificate thumbprint.
    QString Thumbprint() const;
    // A descriptive name for messages: the subject in one line.
    QString Description() const;

    X509* X509Handle() const { return m_x509.get(); }
    // The certificate's public key (owned by the certificate).
    EVP_PKEY* PublicKeyHandle() const;
    // The private key, or null.
    EVP_PKEY* PrivateKeyHandle() const { return m_key.get(); }

private:
    std::shared_ptr<X509> m_x509;
    std::shared_ptr<EVP_PKEY> m_key;
};

} // namespace penmark
