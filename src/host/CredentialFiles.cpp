/*
 * Keeps a client certificate and its password as two files in one folder. The certificate is
 * written as given, the password only encrypted under the key text, which both saving and reading
 * the password obtain from keyText. Saving reports failure by throwing, while reading logs it and
 * answers nullopt, so callers of the two sides handle errors differently.
 */
#include "host/CredentialFiles.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/CryptoService.h"
#include "app/shell/App.h"
#include "deployment/CryptoTexts.h"
#include "deployment/DeploymentConfig.h"
#include "platform/core/Error.h"
#include "platform/core/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace penmark::host {

namespace {
// QSaveFile writes to a temporary file and replaces the target only in commit, so a failed write
// leaves the earlier file as it was.
void writeOwnerOnly(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!OwnerOnly::Open(file, QIODevice::WriteOnly))
        throw Error(QStringLiteral("The file %1 cannot be written: %2").arg(path, file.errorString()));
    if (file.write(content) != content.size() || !file.commit())
        throw Error(QStringLiteral("The file %1 cannot be written: %2").arg(path, file.errorString()));
}

// A missing file is a normal answer and is not logged; one that exists but cannot be opened is
// logged, and both give nullopt.
std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        AppLog::Error(QStringLiteral("A credential file cannot be read"),
                 Error(QStringLiteral("%1: %2").arg(path, file.errorString())));
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

CredentialFiles::CredentialFiles(QString folder)
    : m_folder(std::move(folder))
{
}

CredentialFiles::CredentialFiles(QString folder, QString keyText)
    : m_folder(std::move(folder))
    , m_keyText(std::move(keyText))
{
}

QString CredentialFiles::CertificatePath() const
{
    return QDir(m_folder).filePath(deployment::ClientCertificateFileName);
}

QString CredentialFiles::SecretPath() const
{
    return QDir(m_folder).filePath(deployment::ClientSecretFileName);
}

QString CredentialFiles::keyText() const
{
    // The deployment configuration is loaded only when no key text was passed in, and the result
    // is kept for later calls.
    if (m_keyText.isEmpty())
        m_keyText = deployment::DeploymentConfig::Load().CredentialKeyText();
    if (m_keyText.isEmpty())
        throw Error(QStringLiteral("No key text protects the certificate password"));
    return m_keyText;
}

void CredentialFiles::SaveCredentials(const QByteArray& certificate, const QByteArray& password)
{
    // Encryption comes before any disk access, so a missing key text or a failed encryption leaves
    // the folder and both files untouched.
    const auto protectedPassword = CryptoService().EncryptBytes(password, keyText());
    if (!protectedPassword)
        throw Error(QStringLiteral("The certificate password cannot be protected"));
    if (!OwnerOnly::MakeFolder(m_folder))
        throw Error(QStringLiteral("The folder %1 cannot be created").arg(m_folder));
    writeOwnerOnly(CertificatePath(), certificate);
    writeOwnerOnly(SecretPath(), *protectedPassword);
}

std::optional<QByteArray> CredentialFiles::ReadCertificate() const
{
    return readFile(CertificatePath());
}

std::optional<QString> CredentialFiles::ReadSecret() const
{
    const auto content = readFile(SecretPath());
    if (!content)
        return std::nullopt;
    // The try block also covers keyText, which throws when there is no key text; the caller then
    // gets nullopt, as with a wrong key.
    try {
        const auto plain = CryptoService().DecryptBytes(*content, keyText());
        if (!plain)
            throw Error(QStringLiteral("the password file does not open with the current key"));
        return QString::fromUtf8(*plain);
    } catch (const std::exception& error) {
        AppLog::Error(QStringLiteral("Reading the certificate password failed"), error);
        return std::nullopt;
    }
}

} // namespace penmark::host
