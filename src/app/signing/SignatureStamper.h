#pragma once

#include "app/foundation/IFileService.h"
#include "platform/core/Error.h"

#include <QByteArray>
#include <QRectF>
#include <QSize>

namespace penmark {

class Service1Record06;
class Service1Record17;

// How a signing item's explicit stamp size applies: the one point where the
// two signing page variants stamp differently.
enum class StampSizeRule
{
    // SigningPage: the stamp takes the given width and height.
    GivenSize,
    // SigningPage2: the stamp takes the given width and keeps the aspect
    // ratio it had before (the given height is not used).
    FitWidth,
};

// A signature that could not be stamped into its document, or a stamped
// document that could not be written back. The stored file is unchanged.
class StampError : public Error
{
public:
    using Error::Error;
};

// The document file no longer holds the document the signer was shown (it
// was replaced, extended or rewritten since): nothing was stamped.
class DocumentChangedError : public StampError
{
public:
    using StampError::StampError;
};

// Stamps a captured signature image onto a page of the job's PDF document
// and writes the document back to its file; both signing page variants call
// it on the local route.
class SignatureStamper
{
public:
    // Where the stamp goes on its page, in points on the page as a viewer
    // shows it (origin at the top-left corner, y downwards), for a bitmap of
    // `bitmapPixels` on a page `pageHeight` points high:
    // - the size is the bitmap's pixel size, times the item's StampScale
    //   when that is greater than 0;
    // - an item's stamp size (Value045, see StampSize) replaces it by `rule`;
    //   a size that cannot be read, or whose width (GivenSize: or height) is
    //   not positive, is ignored;
    // - x is the item's StampX; StampY measures from the page's bottom edge
    //   to the stamp's bottom edge.
    // Sizes are 32-bit floats computed in double precision.
    static QRectF Placement(const Service1Record06& item, QSize bitmapPixels, double pageHeight, StampSizeRule rule);

    // Draws `image` (encoded bytes, PNG) at the item's Placement on its page
    // (PageNumber, counted from 1) of the job's document
    // (Document()->FileName(), read and written through `files`) and writes
    // the stamped document back to the same file, replacing it atomically.
    //
    // `document` is the document the signer was shown (the bytes read for
    // the signing page, or what an earlier stamping left there): the stamp
    // goes onto those bytes only. The file must hold exactly them when it is
    // opened for stamping (it is compared with them as it is read, a block at
    // a time); a file replaced, extended, shortened or rewritten since is
    // refused with DocumentChangedError and left as it is. The update is
    // made from `document`, so it fits them whatever happens to the file
    // later; the file service refuses to write it after a file that changed
    // while it was stamped.
    //
    // Once the file is written, `document` is the stamped document: the
    // shown bytes with the update appended, grown in place where `document`
    // is the only holder of its bytes (otherwise they are copied once), and
    // never read back from the file, so no other program can change them.
    // On any failure `document` holds what it held before.
    //
    // The stamp is added as an incremental update: the document's earlier
    // bytes, and so any signature over them, stay as they are. The document
    // is opened with IFileService::OpenToExtend; IFileService::WriteExtended
    // writes the original and the update, so the file is not written whole
    // where the file service can copy files itself. A document that cannot
    // take an update (encrypted, damaged) is rewritten whole and written
    // with WriteStream; that is logged.
    //
    // Throws StampError when the document cannot be read or stamped (no file
    // service, missing file, not the shown document, not a PDF, no such
    // page, unreadable image, a stamp that lies off the page or is too large
    // to be written) or the stamped document cannot be written back; the
    // file then keeps its old content.
    static void StampSignature(const Service1Record17& job, const Service1Record06& item, const QByteArray& image,
                               QByteArray& document, IFileService* files, StampSizeRule rule);

    // Whether `file` (a device IFileService::OpenToExtend gave) holds
    // exactly `shown`, read from its start in blocks: the check
    // StampSignature makes before it stamps.
    static bool HoldsExactly(QIODevice& file, const QByteArray& shown);

    // The message of DocumentChangedError, for the document at `path`.
    static QString ChangedText(const QString& path);
};

} // namespace penmark
