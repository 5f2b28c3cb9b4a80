/*
 * Opens a PDF with qpdf from bytes or a device and turns the drawings collected on its pages into
 * a saved file. Saving prefers an incremental update, which leaves the original bytes as they are
 * and adds new objects behind them. Where the document rules that out, the drawings are replayed
 * on a copy, which is saved in its place. Every save that returns leaves the document closed, so a
 * document can be saved once.
 */
#include "platform/pdf/Document.h"

#include "platform/pdf/BoundedFilters.h"
#include "platform/pdf/DeviceSource.h"
#include "platform/pdf/DocumentData.h"
#include "platform/pdf/FullRewrite.h"
#include "platform/pdf/IncrementalUpdate.h"
#include "platform/pdf/PageStamp.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfSyntax.h"

#include <qpdf/QPDFXRefEntry.hh>

#include <map>

namespace penmark::pdf {

namespace {

std::unique_ptr<QPDF> newReader()
{
    // The filters must be in place before parsing, as opening a document already decodes its
    // cross-reference streams. Suppressed warnings are not printed but are still collected, and
    // save() depends on them.
    BoundedFilters::Install();
    auto reader = std::make_unique<QPDF>();
    reader->setSuppressWarnings(true);
    return reader;
}

// The first object number that is free: the trailer's /Size, or past the
// highest number in use when a damaged /Size is too small.
int nextObjectNumber(QPDF& reader)
{
    // With a /Size of 10 and an object 14 in the table, the result is 15; taking 10 could give a
    // new object a number already in use. A /Size that is no integer counts as 1.
    QPDFObjectHandle size = reader.getTrailer().getKey("/Size");
    long long next = size.isInteger() ? size.getIntValue() : 1;
    for (const auto& entry : reader.getXRefTable())
        next = std::max<long long>(next, entry.first.getObj() + 1);
    if (next <= 0 || next >= 8'388'607) // the largest object number readers accept, less ours
        throw PdfError(QStringLiteral("The document has no room for new objects."));
    return int(next);
}

QByteArray trailerEntries(QPDF& reader)
{
    QPDFObjectHandle trailer = reader.getTrailer();
    if (!trailer.getKey("/Root").isIndirect())
        throw PdfError(QStringLiteral("The document has no catalog."));
    QByteArray entries;
    // Absent entries come back as null and are skipped. Encryption needs no entry here, because
    // save() keeps encrypted documents away from this path.
    for (const char* key : {"/Root", "/Info", "/ID"}) {
        QPDFObjectHandle value = trailer.getKey(key);
        if (value.isNull())
            continue;
        if (!entries.isEmpty())
            entries += ' ';
        entries += PdfSyntax::Name(key) + ' ';
        PdfSyntax::Append(entries, value);
    }
    return entries;
}

} // namespace

Document::Document(QByteArray bytes)
    : d(std::make_unique<DocumentData>())
    , m_pages(d.get())
{
    // qpdf reads from this memory without copying it, so the bytes must be in their final place
    // before parsing and stay unchanged while the reader lives.
    d->Bytes = std::move(bytes);
    d->Size = d->Bytes.size();
    try {
        d->Reader = newReader();
        d->Reader->processMemoryFile("document", d->Bytes.constData(), size_t(d->Bytes.size()));
        d->Pages = d->Reader->getAllPages();
    } catch (const std::exception& error) {
        Close();
        throw PdfError(QStringLiteral("The document cannot be read as PDF: %1").arg(QString::fromUtf8(error.what())));
    }
}

Document::Document(QIODevice* source)
    : d(std::make_unique<DocumentData>())
    , m_pages(d.get())
{
    try {
        if (!source || !source->isReadable())
            throw PdfError(QStringLiteral("the document is not open for reading"));
        d->Source = source;
        // The size is fixed at opening; save() later compares the device with it.
        d->Size = source->size();
        d->Reader = newReader();
        // The reader keeps a reference to the device, so the caller must keep it alive and
        // readable until the document is closed.
        d->Reader->processInputSource(std::make_shared<DeviceSource>(*source, d->Size, "document"));
        d->Pages = d->Reader->getAllPages();
    } catch (const std::exception& error) {
        Close();
        throw PdfError(QStringLiteral("The document cannot be read as PDF: %1").arg(QString::fromUtf8(error.what())));
    }
}

Document::~Document() = default;

const PageCollection& Document::Pages() const
{
    return m_pages;
}

bool Document::IsOpen() const
{
    return d->IsOpen();
}

// Page handles and the reader go before the bytes and the device they read from.
void Document::Close()
{
    d->Drawings.clear();
    d->Pages.clear();
    d->Reader.reset();
    d->Bytes = QByteArray();
    d->Source = nullptr;
    d->Size = 0;
}

QByteArray Document::Save()
{
    return save(true, true);
}

// Normally returns just the bytes to append, or none when nothing was drawn. If a rewrite was
// needed the result is a complete file instead, so the caller has to check the kind of save before
// appending.
QByteArray Document::SaveChanges()
{
    return save(true, false);
}

QByteArray Document::save(bool mayRewrite, bool whole)
{
    d->RequireOpen();
    // Growth is accepted, since only the first d->Size bytes belong to the document.
    if (d->Source && d->Source->size() < d->Size) {
        Close();
        throw PdfError(QStringLiteral("The document's file became shorter while it was open."));
    }
    if (d->Drawings.empty()) {
        QByteArray unchanged = whole ? d->TakeAll() : QByteArray();
        Close();
        m_lastSave = SaveKind::Incremental;
        m_rewriteReason.clear();
        return unchanged;
    }
    QString reason;
    QByteArray tail;
    if (d->Reader->isEncrypted()) {
        reason = QStringLiteral("the document is encrypted");
    } else if (d->Read(0, 5) != "%PDF-") {
        reason = QStringLiteral("the document does not start with its header");
    } else {
        // qpdf loads objects on demand, so building the tail can itself uncover damage; the
        // warnings are therefore checked afterwards. A failure here is no error yet, only the
        // reason for a rewrite.
        try {
            tail = incrementalTail();
        } catch (const std::exception& error) {
            reason = QString::fromUtf8(error.what());
        }
        // qpdf warns whenever it had to repair or guess while reading; an
        // update on top of such a file would point back at the damage.
        if (reason.isEmpty() && d->Reader->anyWarnings())
            reason = QStringLiteral("the document is damaged: %1")
                         .arg(QString::fromStdString(d->Reader->getWarnings().front().what()));
    }

    QByteArray saved;
    if (reason.isEmpty()) {
        // qpdf reads from the bytes: let it go before they grow.
        d->Reader.reset();
        if (whole) {
            saved = d->TakeAll();
            saved.append(tail);
        } else {
            saved = std::move(tail);
        }
        m_lastSave = SaveKind::Incremental;
    } else if (mayRewrite) {
        // The original reader is still needed here, so only the incremental branch lets it go
        // early.
        saved = rewritten();
        m_lastSave = SaveKind::FullRewrite;
    } else {
        Close();
        throw PdfError(QStringLiteral("The document cannot be written: %1").arg(reason));
    }
    m_rewriteReason = reason;
    Close();
    return saved;
}

QByteArray Document::incrementalTail()
{
    QPDF& reader = *d->Reader;
    const std::optional<FileTail> tail =
        FileTail::Read([this](qint64 offset, qint64 length) { return d->Read(offset, length); }, d->Size);
    if (!tail)
        throw PdfError(QStringLiteral("the end of the document is damaged"));
    // save() has already matched five header bytes, so a last byte exists.
    const QByteArray last = d->Read(d->Size - 1, 1);
    const bool newline = last == "\n" || last == "\r";
    IncrementalUpdate update(d->Size, newline, *tail, nextObjectNumber(reader));

    // Drawings are grouped so that each page is stamped once: drawings on pages 2, 0, 2 give page
    // 0 one and page 2 two, in drawing order. The pointers refer into d->Drawings, which must not
    // change until the stamps are written.
    std::map<int, std::vector<const Drawing*>> byPage;
    for (const Drawing& drawing : d->Drawings)
        byPage[drawing.PageIndex].push_back(&drawing);
    for (auto& [page, drawings] : byPage)
        PageStamp(*d, page, std::move(drawings)).Write(update);
    return update.Finish(trailerEntries(reader));
}

QByteArray Document::rewritten()
{
    const bool encrypted = d->Reader->isEncrypted();
    Document plain(FullRewrite::Plain(*d->Reader));
    // Replaying by index relies on the copy keeping the page order.
    for (const Drawing& drawing : d->Drawings)
        plain.Pages().At(drawing.PageIndex).Graphics().DrawImage(drawing.Image, drawing.Rect.topLeft(), drawing.Rect.size());
    // Passing false for mayRewrite ends the recursion: a copy that cannot take an update throws
    // instead of being copied again.
    QByteArray saved = plain.save(false, true);
    return encrypted ? FullRewrite::Encrypted(saved, *d->Reader) : saved;
}

} // namespace penmark::pdf
