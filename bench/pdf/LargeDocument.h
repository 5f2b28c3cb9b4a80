#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>

namespace penmark::bench {

// Writes a document of `pages` pages of 612 x 792 points to `path`, each page
// showing one image of incompressible samples (stored, not deflated) of
// about `bytesPerPage` bytes, with a classic cross-reference table.
void WriteLargeDocument(const QString& path, int pages, int bytesPerPage);

// The alternative to an incremental update: qpdf reads the file, the image
// is added to page `pageIndex` (an image XObject with its alpha mask and a
// content stream appended to the page), and qpdf writes the whole document
// to a temporary file beside `path` that replaces it once flushed to disk.
void StampWithQpdfRewrite(const QString& path, int pageIndex, const QByteArray& png, const QRectF& userRect);

} // namespace penmark::bench
