#include "platform/pdf/Graphics.h"

#include "platform/pdf/Bitmap.h"
#include "platform/pdf/DocumentData.h"
#include "platform/pdf/PdfError.h"

#include <cmath>

namespace penmark::pdf {

Graphics::Graphics(DocumentData* document, int pageIndex)
    : d(document)
    , m_pageIndex(pageIndex)
{
}

void Graphics::DrawImage(const Bitmap& bitmap, QPointF location, QSizeF size)
{
    d->PageAt(m_pageIndex);
    const bool finite = std::isfinite(location.x()) && std::isfinite(location.y()) && std::isfinite(size.width()) &&
                        std::isfinite(size.height());
    if (!finite || size.width() < 0 || size.height() < 0)
        throw PdfError(QStringLiteral("The image cannot be placed at (%1, %2) with size %3 x %4.")
                           .arg(location.x())
                           .arg(location.y())
                           .arg(size.width())
                           .arg(size.height()));
    d->Drawings.push_back(Drawing{m_pageIndex, bitmap, QRectF(location, size)});
}

} // namespace penmark::pdf
