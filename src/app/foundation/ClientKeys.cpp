#include "app/foundation/ClientKeys.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/CryptoService.h"
#include "app/foundation/IFileService.h"
#include "platform/core/Error.h"
#include "platform/ui/DependencyService.h"

#include <QCoreApplication>

namespace penmark {

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("ServiceAccess", text);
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
        const std::optional<QString> password = files->ReadSecret();
        Certificate certificate = Certificate::FromPkcs12(*data, password.value_or(QString()));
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
        for (char byte : bytes)
            key.append(QChar(char16_t(static_cast<unsigned char>(byte))));
        return key;
    } catch (const std::exception& error) {
        AppLog::Failure(tr("Could not make a random key."), error);
        return std::nullopt;
    }
}

} // namespace penmark
