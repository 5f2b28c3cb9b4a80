#pragma once

#include "app/foundation/Certificate.h"
#include "app/foundation/CertificateStore.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace penmark {

// Every cryptographic operation of the application.
//
// Symmetric protection: AES-256 in CBC mode with PKCS#7 padding; the IV is
// always the first 16 bytes of the key, so the same data under the same key
// always gives the same cipher text (stored request keys are found by
// encrypting their identifier again). A key text's key is the SHA-256 digest
// of its UTF-8 bytes. Key derivation is PBKDF2 with HMAC-SHA1, 5000
// iterations, 32 bytes, answered as Base64 (44 characters).
//
// The symmetric helpers answer std::nullopt on failure and never hand back
// their input in place of a result. Envelope and RSA operations throw
// penmark::Error. Nothing here ever logs key or clear-text material.
class CryptoService
{
public:
    CryptoService() = default;

    // When true, failures of DecryptStream are logged; false by default,
    // since trying a key that does not fit is an expected event.
    bool LogDecryptFailures = false;

    // Raw-key AES (key must be 32 bytes).
    std::optional<QByteArray> EncryptStream(const QByteArray& input, const QByteArray& key) const;
    std::optional<QByteArray> DecryptStream(const QByteArray& input, const QByteArray& key) const;

    // Decrypts CMS EnvelopedData (DER) with the private key of the store's
    // certificates whose thumbprint equals the given certificate's.
    QByteArray DecryptEnvelope(const QByteArray& message, const Certificate& certificate,
                               const CertificateStore& store) const;

    // Recovers a text protected with the settings key texts (Base64 of the
    // cipher text): the write key is tried first, then the other, then keys
    // of earlier device identifiers (see SetDeviceIdCandidatesSource). Throws
    // penmark::Error when the input is not Base64; std::nullopt when no key
    // opens it.
    static std::optional<QString> DecryptText(const QString& base64);

    // CMS EnvelopedData (DER) of the content for one recipient certificate,
    // identified by issuer and serial number, content encrypted with AES-256-CBC
    // and the content key transported with RSA PKCS#1 v1.5.
    QByteArray EncryptEnvelope(const QByteArray& content, const Certificate& recipient) const;

    // RSA with OAEP padding (SHA-1, MGF1-SHA-1) under the certificate's keys.
    QByteArray EncryptForCertificate(const QByteArray& data, const Certificate& certificate) const;
    QByteArray DecryptForCertificate(const QByteArray& data, const Certificate& certificate) const;
    // RSA PKCS#1 v1.5 signature over the SHA-256 digest of the data, made
    // with the certificate's private key.
    QByteArray SignData(const QByteArray& data, const Certificate& certificate) const;

    // Key-text AES: the key is SHA-256 of the key text's UTF-8 bytes.
    std::optional<QByteArray> Encrypt(const QByteArray& data, const QString& keyText) const;
    std::optional<QByteArray> EncryptBytes(const QByteArray& data, const QString& keyText) const;
    std::optional<QByteArray> DecryptBytes(const QByteArray& data, const QString& keyText) const;

    // PBKDF2-HMAC-SHA1 of the password's UTF-8 bytes with the salt's UTF-8
    // bytes: Base64 of 32 bytes, or std::nullopt on failure.
    static std::optional<QString> DeriveKey(const QString& password, const QString& salt);

    // SHA-256 and SHA-512 digests (empty only if the digest itself fails).
    static QByteArray ComputeHash(const QByteArray& data);
    static QByteArray ComputeSha512(const QByteArray& data);

    // Bytes from the cryptographic random generator; throws penmark::Error
    // when the generator fails.
    static QByteArray RandomBytes(int count);

    // The source of candidate earlier device identifiers that DecryptText
    // tries last (the platform file service provides it). Without a source,
    // or when it answers no list, that step is skipped.
    using DeviceIdCandidatesSource = std::function<std::optional<QStringList>()>;
    static void SetDeviceIdCandidatesSource(DeviceIdCandidatesSource source);
    // Forgets the candidate that DecryptText remembered in this process.
    static void ForgetRememberedCandidate();
};

} // namespace penmark
