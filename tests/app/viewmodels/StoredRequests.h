#pragma once

// Stored signing requests built the way the signing pages save them, for
// the items list's tests and benchmark. Header-only over penmark_app.

#include "app/foundation/AppSettings.h"
#include "app/foundation/CryptoService.h"
#include "app/foundation/RequestHolder.h"
#include "app/models/StoredRequest.h"
#include "platform/soap/DataContractJson.h"
#include "service_client/contracts/Service1Record17.h"
#include "service_client/contracts/Service1Record20.h"

#include <QJsonDocument>

namespace penmark::test {

// Base64 of the text encrypted under a settings key (the write key unless
// another is given), as the signing pages protect their records.
inline QString Protected(const QByteArray& utf8, const QString& key = AppSettings::SecondKeyText())
{
    return QString::fromLatin1(CryptoService().EncryptBytes(utf8, key)->toBase64());
}

// A stored signing request as a signing page saves it: queued, pending, with
// one prepared document for the item "<id>-item", its job's document
// "<id>.pdf" captioned "Contract <id>".
inline StoredRequest Stored(const QString& id, int status = 0, const QString& key = AppSettings::SecondKeyText())
{
    auto document = std::make_shared<Service1Record03>();
    document->SetValue024(QStringLiteral("Contract ") + id);
    document->SetFileName(id + QStringLiteral(".pdf"));
    auto job = std::make_shared<Service1Record17>();
    job->SetDocument(document);
    job->SetValue165(id + QStringLiteral(".pdf"));
    RequestDefinition definition;
    definition.SetText1(id);
    definition.SetRequest(job);
    RequestHolder holder;
    holder.SetDefinition(definition);
    Service1Record20 entry;
    entry.SetValue175(id + QStringLiteral("-item"));
    entry.SetValue178(7);

    StoredRequest record;
    record.SetKey(Protected(id.toUtf8(), key));
    record.SetLabel(QStringLiteral("Label ") + id);
    record.SetJobData(Protected(soap::DataContractJson::ToJsonText(*job), key));
    record.SetPageData(Protected(QJsonDocument(holder.ToJson()).toJson(QJsonDocument::Compact), key));
    record.SetEntries(QStringList{QString::fromUtf8(soap::DataContractJson::ToJsonText(entry))});
    record.SetStatus(status);
    record.SetSecondFlag(true);
    return record;
}

} // namespace penmark::test
