/*
 * Keeps one signing item in the local database and, for a job whose Value007 is StampOnDevice,
 * also puts its signature image into the document. DocumentFileRefusal answers beforehand whether
 * that document can take a stamp; KeepItem then does the work, rebuilding the record through
 * BuildRecord when asked, storing the entry and stamping last. This order lets a failed stamp be
 * answered by writing back the record as it was before the entry. The settings key and the
 * database come from shared application state, and the work ends with an Error when either is
 * absent.
 */
#include "app/signing/LocalSubmitRoute.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/AppSettings.h"
#include "app/foundation/CryptoService.h"
#include "app/foundation/IFileService.h"
#include "app/foundation/LocalDatabase.h"
#include "app/foundation/RequestHolder.h"
#include "app/state/AppState.h"
#include "platform/core/Error.h"
#include "platform/soap/DataContractJson.h"
#include "service_client/contracts/Service1Record17.h"

#include <QJsonDocument>

namespace penmark {

namespace {

// Base64 of the UTF-8 text encrypted under the settings write key.
QString protect(const QByteArray& utf8)
{
    // The key is checked before encrypting, and BuildRecord runs ahead of db.Save, so without a
    // key no rebuilt record reaches the database.
    const QString key = AppSettings::SecondKeyText();
    if (key.isEmpty())
        throw Error(QStringLiteral("The local record cannot be protected: there is no settings key."));
    const std::optional<QByteArray> cipher = CryptoService().EncryptBytes(utf8, key);
    if (!cipher)
        throw Error(QStringLiteral("The local record could not be encrypted."));
    return QString::fromLatin1(cipher->toBase64());
}

// The reference returned carries no ownership: the database has to stay alive elsewhere while a
// caller uses it.
LocalDatabase& database()
{
    const auto shared = AppState::Database();
    if (!shared)
        throw Error(QStringLiteral("The local database is not available."));
    return *shared;
}

} // namespace

const QString LocalSubmitRoute::NoFileText =
    QStringLiteral("This request names no file on this device for its signatures, so it cannot be signed here. "
                   "Nothing was signed.");

QString LocalSubmitRoute::NotTheDocumentText(const QString& path)
{
    return QStringLiteral("The file %1 on this device is not the document of this request: its content differs "
                          "from the document the request carries (it may have been signed or changed already). "
                          "Nothing was signed, and the file is left as it is.")
        .arg(path);
}

QString LocalSubmitRoute::UnreadableFileText(const QString& path)
{
    return QStringLiteral("The file %1, which this request's signatures go into, cannot be read on this device "
                          "(it is missing or cannot be opened). Nothing was signed.")
        .arg(path);
}

std::optional<QString> LocalSubmitRoute::DocumentFileRefusal(const Service1Record17& job, const QByteArray& shown,
                                                             IFileService* files)
{
    // Other jobs leave before the file is looked at, so `files` may be null for them.
    if (job.Value007() != StampOnDevice)
        return std::nullopt;
    // A job without a document and a document with an empty file name end the same way, with
    // NoFileText.
    const QString path = job.Document() ? job.Document()->FileName() : QString();
    if (path.isEmpty()) {
        AppLog::Log(QStringLiteral("Local route: the job names no document file to stamp."));
        return NoFileText;
    }
    // A missing file service gives the same answer as a file that cannot be opened.
    const std::unique_ptr<QIODevice> file = files ? files->OpenToExtend(path) : nullptr;
    if (!file) {
        AppLog::Log(QStringLiteral("Local route: the document file cannot be read: ") + path);
        return UnreadableFileText(path);
    }
    if (!SignatureStamper::HoldsExactly(*file, shown)) {
        AppLog::Log(QStringLiteral("Local route: the document file is not the document shown: ") + path);
        return NotTheDocumentText(path);
    }
    return std::nullopt;
}

StoredRequest LocalSubmitRoute::BuildRecord(const Item& item, const std::optional<StoredRequest>& previous)
{
    AppLog::Log(QStringLiteral("Local route: building the job's record."));
    if (!item.Job)
        throw Error(QStringLiteral("There is no signing job to keep."));
    // An item without a request gets a default RequestHolder, so PageData is still filled with
    // encrypted JSON text.
    const RequestHolder request = item.Request ? *item.Request : RequestHolder();

    StoredRequest record;
    record.SetJobData(protect(soap::DataContractJson::ToJsonText(*item.Job)));
    record.SetPageData(protect(QJsonDocument(request.ToJson()).toJson(QJsonDocument::Compact)));
    record.SetKey(protect(item.JobText.toUtf8()));
    record.SetLabel(item.JobResponse);
    // One missing part is enough: an item with an image but no data is flagged as unsigned too.
    record.SetFirstFlag(!item.Image || !item.Data);
    record.SetSecondFlag(true);
    // Only the entries survive from `previous`; the other values set here come from the item.
    record.SetEntries(previous ? previous->Entries() : std::nullopt);
    return record;
}

bool LocalSubmitRoute::KeepItem(const Item& item, QByteArray& document, bool rebuild,
                                std::optional<StoredRequest>& record, StampSizeRule rule)
{
    if (!item.Job || !item.SigningItem)
        throw Error(QStringLiteral("There is no signing item to keep."));
    LocalDatabase& db = database();
    if (rebuild) {
        // The old `record` is read for its entries before the result replaces it; it may be empty
        // for a job kept for the first time.
        record = BuildRecord(item, record);
        db.Save(*record);
    }
    if (!record)
        throw Error(QStringLiteral("The job has no local record to add the item to."));

    // Copied after the rebuild and before AddEntry, so restoring it drops this item's entry but
    // keeps the rebuilt values.
    const StoredRequest before = *record;
    db.AddEntry(*record, item.Image, item.Data, *item.Job, item.SigningItem->Id());
    AppLog::Log(QStringLiteral("Local route: the item's entry is stored."));
    // An item without an image keeps its entry but has nothing to stamp; false tells the caller
    // that `document` is unchanged.
    if (item.Job->Value007() != StampOnDevice || !item.Image)
        return false;

    try {
        SignatureStamper::StampSignature(*item.Job, *item.SigningItem, *item.Image, document,
                                         AppState::FileService().get(), rule);
        return true;
    } catch (const std::exception& stampError) {
        AppLog::Failure(QStringLiteral("Local route: the signature could not be stamped:"), stampError);
        try {
            // The caller's `record` goes back only once the database has accepted the old state,
            // so the two do not drift apart. A false result is thrown to reach the log below.
            if (!db.UpdateRecord(before))
                throw Error(QStringLiteral("The job's record is no longer stored."));
            record = before;
            AppLog::Log(QStringLiteral("Local route: the item's entry was taken back."));
        } catch (const std::exception& rollbackError) {
            AppLog::Failure(QStringLiteral("Local route: the item's entry could not be taken back:"), rollbackError);
        }
        // The inner handler has ended by now, so this passes on the stamping error even when
        // taking the entry back failed as well.
        throw;
    }
}

} // namespace penmark
