/*
 * Fetches the client certificate through the registered file service and makes random key texts.
 * The certificate's bytes and secret pass through a cache of one entry, which skips the PKCS#12
 * work while both stay the same. Problems are thrown inside each method and end in its catch,
 * which logs them and answers nullopt.
 */
#include "app/foundation/ClientKeys.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/CryptoService.h"
#include "app/foundation/IFileService.h"
#include "platform/core/Error.h"
#include "platform/ui/DependencyService.h"

#include <QCoreApplication>
#include <QCryptographicHash>

#include <mutex>

namespace penmark {

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("ServiceAccess", text);
}
// The certificate last opened, by its bytes and password: opening a PKCS#12
// file (key derivation, decryption) costs milliseconds, and every signed
// request needs it. The bytes and the password are read from the file
// service at every call, so a certificate or password that changed is
// opened anew.
Certificate openPkcs12(const QByteArray& data, const QString& password)
{
    static std::mutex lock;
    static QByteArray openedKey;
    static Certificate opened;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(data);
    // The zero byte marks where the data ends: without it, data "ab" with password "c" would hash
    // like data "a" with password "bc".
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(password.toUtf8());
    const QByteArray key = hash.result();
    {
        const std::lock_guard<std::mutex> guard(lock);
        // The key starts out empty and a SHA-256 result has 32 bytes, so the first call cannot
        // match.
        if (key == openedKey)
            return opened;
    }
    // Opened outside the lock, so two threads may both do the work and the later one's result
    // stays. When this throws, the cached entry is unchanged.
    Certificate certificate = Certificate::FromPkcs12(data, password);
    const std::lock_guard<std::mutex> guard(lock);
    openedKey = key;
    opened = certificate;
    return certificate;
}

} // namespace

std::optional<Certificate> ClientKeys::ReadClientCertificate()
{
    try {
        const auto files = ui::DependencyService::Get<IFileService>();
        if (!files)
            throw Error(tr("No file service is registered."));
        const std::optional<QByteArray> data = files->ReadCertificate();
        if (!data || data->isEmpty())
            throw Error(tr("No client certificate is stored."));
        // A missing secret is treated as an empty password.
        const std::optional<QString> password = files->ReadSecret();
        Certificate certificate = openPkcs12(*data, password.value_or(QString()));
        if (certificate.IsNull())
            throw Error(tr("The stored client certificate is empty."));
        return certificate;
    } catch (const std::exception& error) {
        AppLog::Failure(tr("Could not read the client certificate."), error);
        return std::nullopt;
    }
}

std::optional<QString> ClientKeys::GenerateRandomKey(int n)
{
    try {
        if (n < 0)
            throw Error(tr("A key length cannot be negative (%1).").arg(n));
        const QByteArray bytes = CryptoService::RandomBytes(n);
        if (bytes.size() != n)
            throw Error(tr("The random generator gave too few bytes."));
        QString key;
        key.reserve(n);
        // The step through unsigned char keeps byte 255 as U+00FF; a signed char holding -1 would
        // become U+FFFF.
        for (char byte : bytes)
            key.append(QChar(char16_t(static_cast<unsigned char>(byte))));
        return key;
    } catch (const std::exception& error) {
        AppLog::Failure(tr("Could not make a random key."), error);
        return std::nullopt;
    }
}

} // namespace penmark
