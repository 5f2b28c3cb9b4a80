/*
 * Checks a requested image placement and records it; no PDF syntax is produced here. DrawImage
 * works in displayed coordinates and asks the page's geometry for the size to test against and for
 * the matrix the placement would need. Only a request that passes each check reaches the shared
 * Drawings list, so a refused one leaves the document as it was.
 */
#include "platform/pdf/Graphics.h"

#include "platform/pdf/Bitmap.h"
#include "platform/pdf/DocumentData.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfSyntax.h"

#include <cmath>

namespace penmark::pdf {

namespace {

// True when the two rectangles share some of their inside: a rectangle that
// only touches the page's edge is off the page. One with no width or height
// counts where it stands.
bool overlaps(const QRectF& rect, const QSizeF& page)
{
    return rect.left() < page.width() && rect.right() > 0 && rect.top() < page.height() && rect.bottom() > 0;
}

} // namespace

Graphics::Graphics(DocumentData* document, int pageIndex)
    : d(document)
    , m_pageIndex(pageIndex)
{
}

void Graphics::DrawImage(const Bitmap& bitmap, QPointF location, QSizeF size)
{
    // Called only for its exceptions: a closed document or a missing page is reported before any
    // complaint about the placement.
    d->PageAt(m_pageIndex);
    const QString where = QStringLiteral("(%1, %2) with size %3 x %4")
                              .arg(location.x())
                              .arg(location.y())
                              .arg(size.width())
                              .arg(size.height());
    const bool finite = std::isfinite(location.x()) && std::isfinite(location.y()) && std::isfinite(size.width()) &&
                        std::isfinite(size.height());
    // Finiteness needs its own test, since a NaN compares false with 0 and would pass as a size
    // that is not negative.
    if (!finite || size.width() < 0 || size.height() < 0)
        throw PdfError(QStringLiteral("The image cannot be placed at %1.").arg(where));
    const QRectF rect(location, size);
    const PageGeometry geometry = d->Geometry(m_pageIndex);
    const QSizeF page = geometry.DisplayedSize();
    if (!overlaps(rect, page))
        throw PdfError(QStringLiteral("The image at %1 lies outside page %2, which is %3 x %4 points.")
                           .arg(where)
                           .arg(m_pageIndex + 1)
                           .arg(page.width())
                           .arg(page.height()));
    // The matrix is computed only to test its numbers. What gets stored is the displayed
    // rectangle, from which PageStamp computes the matrix again.
    if (!PdfSyntax::Writable(geometry.ImageMatrix(rect)))
        throw PdfError(QStringLiteral("The image at %1 is too large or too far out to be written into the document.")
                           .arg(where));
    d->Drawings.push_back(Drawing{m_pageIndex, bitmap, rect});
}

} // namespace penmark::pdf
