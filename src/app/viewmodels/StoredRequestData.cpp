#include "app/viewmodels/StoredRequestData.h"

#include "app/foundation/AppSettings.h"
#include "app/foundation/CryptoService.h"
#include "app/foundation/LocalDatabase.h"
#include "app/state/AppState.h"
#include "platform/core/Error.h"
#include "platform/soap/DataContractJson.h"
#include "service_client/contracts/Service1Record17.h"
#include "service_client/contracts/ServiceContracts.h"

#include <QJsonDocument>

namespace penmark {

QString StoredRequestData::Open(const QString& protectedText)
{
    const std::optional<QString> text = CryptoService::DecryptText(protectedText);
    if (!text)
        throw Error(QStringLiteral("A protected text of the stored request cannot be opened."));
    return *text;
}

QString StoredRequestData::Protect(const QByteArray& utf8)
{
    const QString key = AppSettings::SecondKeyText();
    if (key.isEmpty())
        throw Error(QStringLiteral("The stored request cannot be protected: there is no settings key."));
    const std::optional<QByteArray> cipher = CryptoService().EncryptBytes(utf8, key);
    if (!cipher)
        throw Error(QStringLiteral("The stored request could not be encrypted."));
    return QString::fromLatin1(cipher->toBase64());
}

std::shared_ptr<Service1Record17> StoredRequestData::ReadJob(const StoredRequest& record)
{
    return soap::DataContractJson::FromJsonText<Service1Record17>(Open(record.JobData()).toUtf8(),
                                                                  &ServiceContracts());
}

RequestHolder StoredRequestData::ReadHolder(const StoredRequest& record)
{
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(Open(record.PageData()).toUtf8(), &parseError);
    if (!json.isObject())
        throw Error(QStringLiteral("The stored request's page data is not a JSON object."));
    return RequestHolder::FromJson(json.object());
}

LocalDatabase& StoredRequestData::Database()
{
    const std::shared_ptr<LocalDatabase> database = AppState::Database();
    if (!database)
        throw Error(QStringLiteral("The local database is not available."));
    return *database;
}

} // namespace penmark
