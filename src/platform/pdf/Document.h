#pragma once

#include "platform/pdf/PageCollection.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

namespace penmark::pdf {

struct DocumentData;

// A PDF document loaded from bytes or read from an open device, whose pages
// can be drawn on.
//
// Saving appends an incremental update to the loaded bytes: they stay
// byte for byte at the start of the saved document, so earlier signatures
// over them stay valid, and the cost is the size of what was drawn. Where
// that cannot be done (an encrypted or damaged document) the document is
// rewritten whole instead; LastSave says which happened and why.
//
// Life: load, draw, Save (once), Close. Pages, graphics and drawing are
// refused (PdfError) once the document is saved or closed.
class Document
{
public:
    enum class SaveKind
    {
        None,
        Incremental,
        FullRewrite,
    };

    // Throws PdfError when `bytes` are not a PDF document that can be read.
    // The bytes are kept, not copied, as long as the document is open:
    // hand them over with std::move to keep one copy in memory.
    explicit Document(QByteArray bytes);
    // Reads the document from `source` (open for reading, from its start to
    // its size now) only where qpdf needs it: the cross-reference sections,
    // the page tree and the objects a drawing touches, so that a large file
    // costs little memory. The device must stay open, and the file
    // unchanged, until the document is saved or closed; a file that is
    // shorter by then makes saving fail (PdfError). Throws PdfError when the
    // device does not hold a PDF document that can be read.
    explicit Document(QIODevice* source);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const PageCollection& Pages() const;

    // The whole document with everything drawn; the document is closed
    // afterwards. Where the loaded bytes are held nowhere else they are
    // extended in place, so the saved document is the only copy in memory.
    // Throws PdfError when the document cannot be written.
    QByteArray Save();
    // Saves as Save does, but answers only what is new: after an incremental
    // save the update to append to the loaded document (empty when nothing
    // was drawn), after a full rewrite the whole rewritten document. For a
    // document read from a device, this reads none of what stays as it was.
    QByteArray SaveChanges();

    // Releases the document; nothing drawn since loading is kept.
    void Close();
    bool IsOpen() const;

    SaveKind LastSave() const { return m_lastSave; }
    // Why the last save rewrote the document; empty after an incremental save.
    QString RewriteReason() const { return m_rewriteReason; }

private:
    QByteArray save(bool mayRewrite, bool whole);
    QByteArray incrementalTail();
    QByteArray rewritten();

    std::unique_ptr<DocumentData> d;
    PageCollection m_pages;
    SaveKind m_lastSave = SaveKind::None;
    QString m_rewriteReason;
};

} // namespace penmark::pdf
