#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace penmark::host {

// The client certificate (PKCS#12 bytes) and its password, kept as two files
// in one folder, each readable by the user only. The password file holds the
// password encrypted with the credential key text of the deployment
// (CryptoService::EncryptBytes); it is never written in the clear.
class CredentialFiles
{
public:
    // The folder that holds the two files; the key text comes from the
    // deployment configuration when first needed.
    explicit CredentialFiles(QString folder);
    CredentialFiles(QString folder, QString keyText);

    // Replaces both files (each atomically). Throws penmark::Error when the
    // password cannot be protected or a file cannot be written.
    void SaveCredentials(const QByteArray& certificate, const QByteArray& password);

    // The certificate's bytes; std::nullopt when there is no certificate
    // file or it cannot be read.
    std::optional<QByteArray> ReadCertificate() const;
    // The password; std::nullopt when there is no password file, or it
    // cannot be read or decrypted (logged, never answered with the file's
    // content in its place).
    std::optional<QString> ReadSecret() const;

    QString CertificatePath() const;
    QString SecretPath() const;

private:
    QString keyText() const;

    QString m_folder;
    mutable QString m_keyText;
};

} // namespace penmark::host
