#include "app/signing/SignatureStamper.h"

#include "app/foundation/AppLog.h"
#include "app/signing/StampSize.h"
#include "platform/pdf/Bitmap.h"
#include "platform/pdf/Document.h"
#include "service_client/contracts/Service1Record17.h"

#include <algorithm>
#include <cstring>

namespace penmark {

namespace {

const QString StampedText = QStringLiteral("Signature stamped into the document: ");
const QString WrittenText = QStringLiteral("Stamped document saved: ");
const QString NotWrittenText = QStringLiteral("Stamped document could not be saved: ");
const QString WriteFailedText = QStringLiteral("Saving the stamped document failed: ");
const QString RewrittenText = QStringLiteral("The document was rewritten whole to stamp it (%1): %2");
const QString SizeIgnoredText = QStringLiteral("The signing item's stamp size %1 x %2 is not usable; ignored.");
const QString ChangedLogText = QStringLiteral("The document file is not the document that was shown; not stamped: ");

QString failedText(const QString& path)
{
    return QStringLiteral("The signature could not be stamped into the document %1.").arg(path);
}

// True when `device` holds exactly `expected`, read from its start one block
// at a time: the file is compared without a copy of it in memory.
bool holdsExactly(QIODevice& device, const QByteArray& expected)
{
    if (device.size() != expected.size() || !device.seek(0))
        return false;
    constexpr qint64 Block = qint64(256) << 10;
    QByteArray buffer(qsizetype(std::clamp<qint64>(expected.size(), 1, Block)), Qt::Uninitialized);
    for (qint64 done = 0; done < expected.size();) {
        const qint64 got = device.read(buffer.data(), std::min<qint64>(buffer.size(), expected.size() - done));
        if (got <= 0 || std::memcmp(buffer.constData(), expected.constData() + done, size_t(got)) != 0)
            return false;
        done += got;
    }
    // Nothing more: a file that grew while it was read is not the one shown.
    char more = 0;
    return device.read(&more, 1) == 0;
}

} // namespace

bool SignatureStamper::HoldsExactly(QIODevice& file, const QByteArray& shown)
{
    return holdsExactly(file, shown);
}

QString SignatureStamper::ChangedText(const QString& path)
{
    return QStringLiteral("The file %1 on this device was changed after its document was shown to you, so this "
                          "signature was neither put on it nor kept. The file is left as it is.")
        .arg(path);
}

QRectF SignatureStamper::Placement(const Service1Record06& item, QSize bitmapPixels, double pageHeight,
                                   StampSizeRule rule)
{
    float w = float(bitmapPixels.width());
    float h = float(bitmapPixels.height());
    if (item.StampScale() > 0) {
        w = float(double(w) * double(item.StampScale()));
        h = float(double(h) * double(item.StampScale()));
    }
    if (!item.Value045().isEmpty()) {
        if (const std::optional<StampSize> size = StampSize::FromJson(item.Value045())) {
            const bool usable = size->Width > 0 && (rule == StampSizeRule::FitWidth || size->Height > 0);
            if (!usable) {
                AppLog::Log(SizeIgnoredText.arg(size->Width).arg(size->Height));
            } else if (rule == StampSizeRule::GivenSize) {
                w = float(size->Width);
                h = float(size->Height);
            } else {
                const double ratio = double(w) / double(size->Width);
                w = float(size->Width);
                h = float(double(h) / ratio);
            }
        }
    }
    const float x = float(item.StampX());
    const float y = float(pageHeight - (double(item.StampY()) + double(h)));
    return QRectF(x, y, w, h);
}

void SignatureStamper::StampSignature(const Service1Record17& job, const Service1Record06& item,
                                      const QByteArray& image, QByteArray& document, IFileService* files,
                                      StampSizeRule rule)
{
    const QString path = job.Document() ? job.Document()->FileName() : QString();
    if (!files)
        throw StampError(failedText(path) + QStringLiteral(" No file service is available."));
    if (path.isEmpty())
        throw StampError(QStringLiteral("The signing job names no document to stamp."));
    const std::unique_ptr<QIODevice> original = files->OpenToExtend(path);
    if (!original)
        throw StampError(failedText(path) + QStringLiteral(" The document cannot be read."));
    // Only the document the signer saw is signed: the file must hold it now,
    // and the update is made from the bytes that were shown.
    if (!holdsExactly(*original, document)) {
        AppLog::Log(ChangedLogText + path);
        throw DocumentChangedError(ChangedText(path));
    }

    QByteArray changes;
    bool rewritten = false;
    try {
        // qpdf reads the shown bytes where they are; saving lets go of them.
        pdf::Document shown(document);
        pdf::Page page = shown.Pages().At(item.PageNumber() - 1);
        const pdf::Bitmap bitmap(image);
        pdf::Graphics graphics = page.Graphics();
        const QRectF rect =
            Placement(item, QSize(bitmap.Width(), bitmap.Height()), page.Size().height(), rule);
        graphics.DrawImage(bitmap, rect.topLeft(), rect.size());
        changes = shown.SaveChanges();
        rewritten = shown.LastSave() == pdf::Document::SaveKind::FullRewrite;
        if (rewritten)
            AppLog::Log(RewrittenText.arg(shown.RewriteReason(), path));
    } catch (const std::exception& error) {
        // PdfError, and whatever qpdf raises on a document that breaks while it is read.
        throw StampError(failedText(path) + QLatin1Char(' ') + ErrorText(error));
    }
    AppLog::Log(StampedText + path);

    // An update is written after a copy of the original; a rewrite replaces it.
    bool written = false;
    try {
        if (!rewritten) {
            // Room for the update first, so that nothing can fail once the
            // file holds it; the bytes grow in place where nobody else holds
            // them.
            document.reserve(document.size() + changes.size());
            written = files->WriteExtended(path, *original, changes);
            if (written)
                document.append(changes);
        } else if (files->WriteStream(path, changes)) {
            written = true;
            document = std::move(changes);
        }
    } catch (const std::exception& error) {
        AppLog::Log(WriteFailedText + ErrorText(error));
        throw StampError(QStringLiteral("The stamped document could not be saved to %1: %2")
                             .arg(path, ErrorText(error)));
    }
    if (!written) {
        AppLog::Log(NotWrittenText + path);
        throw StampError(QStringLiteral("The stamped document could not be saved to %1.").arg(path));
    }
    AppLog::Log(WrittenText + path);
}

} // namespace penmark
