#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

namespace penmark::peer {

// The services' own key pair: an RSA key and its self-signed certificate,
// the certificate a server configuration names as the server certificate.
// Clients encrypt for it; the peer opens what they sent with the key, as the
// real services do. Generated with OpenSSL and written as PEM files into a
// folder (service.pem, service.key) for the openssl tool.
class ServiceKeys
{
public:
    // Generates a fresh pair into `folder` (created when missing). Throws
    // std::runtime_error when OpenSSL fails or a file cannot be written.
    static ServiceKeys Generate(const QString& folder);
    // Reads the pair that Generate wrote into `folder`; generates one when
    // the folder holds none. Throws std::runtime_error when a file is damaged.
    static ServiceKeys LoadOrGenerate(const QString& folder);
    // One pair per test process, in a temporary folder.
    static const ServiceKeys& ForTests();

    QString CertificateFile() const;
    QString KeyFile() const;
    QByteArray CertificateDer() const;
    // Base64 of the DER bytes, as a server configuration carries it.
    QString CertificateBase64() const { return QString::fromLatin1(CertificateDer().toBase64()); }

    // The content of a CMS enveloped-data message (DER) addressed to this
    // certificate, or nothing when it is not one or does not open.
    std::optional<QByteArray> OpenEnvelope(const QByteArray& message) const;
    // RSA-OAEP (SHA-1) decryption with the key, or nothing.
    std::optional<QByteArray> Decrypt(const QByteArray& cipher) const;

private:
    QString m_folder;
    std::shared_ptr<EVP_PKEY> m_key;
    std::shared_ptr<X509> m_certificate;
};

// True when `signature` is an RSA PKCS#1 v1.5 signature over SHA-256 of
// `data` made with the key of the certificate (DER).
bool VerifySignature(const QByteArray& certificateDer, const QByteArray& data, const QByteArray& signature);

} // namespace penmark::peer
