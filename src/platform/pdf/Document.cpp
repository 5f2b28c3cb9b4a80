#include "platform/pdf/Document.h"

#include "platform/pdf/BoundedFilters.h"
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

std::unique_ptr<QPDF> openReader(const QByteArray& bytes)
{
    BoundedFilters::Install();
    auto reader = std::make_unique<QPDF>();
    reader->setSuppressWarnings(true);
    reader->processMemoryFile("document", bytes.constData(), size_t(bytes.size()));
    return reader;
}

// The first object number that is free: the trailer's /Size, or past the
// highest number in use when a damaged /Size is too small.
int nextObjectNumber(QPDF& reader)
{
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
    d->Bytes = std::move(bytes);
    try {
        d->Reader = openReader(d->Bytes);
        d->Pages = d->Reader->getAllPages();
    } catch (const std::exception& error) {
        d->Reader.reset();
        d->Bytes.clear();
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

void Document::Close()
{
    d->Drawings.clear();
    d->Pages.clear();
    d->Reader.reset();
    d->Bytes = QByteArray();
}

QByteArray Document::Save()
{
    return save(true);
}

QByteArray Document::save(bool mayRewrite)
{
    d->RequireOpen();
    if (d->Drawings.empty()) {
        QByteArray unchanged = std::move(d->Bytes);
        Close();
        m_lastSave = SaveKind::Incremental;
        m_rewriteReason.clear();
        return unchanged;
    }
    QString reason;
    QByteArray tail;
    if (d->Reader->isEncrypted()) {
        reason = QStringLiteral("the document is encrypted");
    } else if (!d->Bytes.startsWith("%PDF-")) {
        reason = QStringLiteral("the document does not start with its header");
    } else {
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
        saved = std::move(d->Bytes);
        saved.append(tail);
        m_lastSave = SaveKind::Incremental;
    } else if (mayRewrite) {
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
    const std::optional<FileTail> tail = FileTail::Read(d->Bytes);
    if (!tail)
        throw PdfError(QStringLiteral("the end of the document is damaged"));
    const bool newline = d->Bytes.endsWith('\n') || d->Bytes.endsWith('\r');
    IncrementalUpdate update(d->Bytes.size(), newline, *tail, nextObjectNumber(reader));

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
    for (const Drawing& drawing : d->Drawings)
        plain.Pages().At(drawing.PageIndex).Graphics().DrawImage(drawing.Image, drawing.Rect.topLeft(), drawing.Rect.size());
    QByteArray saved = plain.save(false);
    return encrypted ? FullRewrite::Encrypted(saved, *d->Reader) : saved;
}

} // namespace penmark::pdf
