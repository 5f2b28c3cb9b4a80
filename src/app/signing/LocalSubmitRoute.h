#pragma once

#include "app/models/StoredRequest.h"
#include "app/signing/SignatureStamper.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace penmark {

class RequestHolder;
class Service1Record06;
class Service1Record17;

// The signing pages' local route: instead of submitting an item, the page
// keeps its job in the local database as one StoredRequest and appends one
// prepared document entry per item (LocalDatabase::AddEntry); the items list
// submits the entries later. When the job asks for it (StampOnDevice), the
// signature is also stamped into the job's document on the device.
class LocalSubmitRoute
{
public:
    // The job's value that asks for each signature to be stamped into the
    // document on the device.
    static constexpr qint32 StampOnDevice = 4;

    // One item to keep.
    struct Item
    {
        std::shared_ptr<Service1Record17> Job;
        std::shared_ptr<Service1Record06> SigningItem;
        std::shared_ptr<RequestHolder> Request;
        // The job's text (the record's identity) and the value that came
        // with the job.
        QString JobText;
        QString JobResponse;
        // Nothing for an item submitted without signature (its entry is
        // marked as such).
        std::optional<QByteArray> Image;
        std::optional<QByteArray> Data;
    };

    // The job's record: Key, JobData and PageData are Base64 of the UTF-8
    // job text, of the job's JSON text and of the request's JSON text, each
    // encrypted under the settings write key (so the same job text always
    // gives the same Key); Label the job's value; FirstFlag set for an item
    // without signature; SecondFlag set (made by a signing page); the entries
    // of `previous` carried over. Throws penmark::Error when a text cannot
    // be protected.
    static StoredRequest BuildRecord(const Item& item, const std::optional<StoredRequest>& previous);

    // Keeps the item. With `rebuild` the job's record is built anew from
    // `record` and saved first; then the item's entry is appended to
    // `record` (updated to what is stored). When the job stamps on the
    // device and the item has an image, the image is stamped into the job's
    // document by `rule` onto `document`, the document the signer was shown
    // (see SignatureStamper), and true is returned: `document` is then the
    // stamped document, grown in place. Otherwise `document` stays as it is.
    //
    // Throws on any failure; an item is kept whole or not at all: when the
    // stamping fails, the entry is taken out of the stored record again and
    // the StampError goes on, `document` as it was. A record saved by the
    // rebuild stays saved.
    static bool KeepItem(const Item& item, QByteArray& document, bool rebuild, std::optional<StoredRequest>& record,
                         StampSizeRule rule);

    // For a job kept on this device, before anything is signed: why its
    // signatures cannot be stamped into its document, or nothing when they
    // can. They cannot when the job stamps on the device and its document
    // file (read through `files`, never changed) does not hold exactly
    // `shown`, the document the signer is shown: the file is another
    // document, or was signed or changed already, or it cannot be read.
    // The answer is a text for the signer naming the file.
    static std::optional<QString> DocumentFileRefusal(const Service1Record17& job, const QByteArray& shown,
                                                      IFileService* files);

    // The texts of DocumentFileRefusal, for the file `path`.
    static QString NotTheDocumentText(const QString& path);
    static QString UnreadableFileText(const QString& path);
    static const QString NoFileText;
};

} // namespace penmark
