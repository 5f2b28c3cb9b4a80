#include "platform/pdf/PageGeometry.h"

#include <algorithm>

namespace penmark::pdf {

PageGeometry::PageGeometry(const QRectF& visibleBox, int rotation)
    : m_box(visibleBox)
    , m_rotation(NormalizeRotation(rotation))
{
}

int PageGeometry::NormalizeRotation(long long degrees)
{
    const long long turned = ((degrees % 360) + 360) % 360;
    return int(turned - turned % 90);
}

QRectF PageGeometry::NormalizeBox(double x1, double y1, double x2, double y2)
{
    return QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
}

QRectF PageGeometry::VisibleBox(const QRectF& mediaBox, const QRectF& cropBox)
{
    if (cropBox.isEmpty())
        return mediaBox;
    const QRectF clipped = cropBox.intersected(mediaBox);
    return clipped.isEmpty() ? mediaBox : clipped;
}

QSizeF PageGeometry::DisplayedSize() const
{
    return m_rotation % 180 == 0 ? m_box.size() : m_box.size().transposed();
}

QTransform PageGeometry::ImageMatrix(const QRectF& rect) const
{
    // QTransform(m11, m12, m21, m22, dx, dy) is the PDF matrix [a b c d e f];
    // A * B applies A first.
    const double displayedHeight = DisplayedSize().height();
    // Unit square -> displayed page with y upwards from its lower-left corner.
    const QTransform placed(rect.width(), 0, 0, rect.height(), rect.x(), displayedHeight - rect.y() - rect.height());
    // Displayed page (y upwards) -> user space, undoing the clockwise turn.
    const double llx = m_box.left(), lly = m_box.top(), w = m_box.width(), h = m_box.height();
    QTransform toUser;
    switch (m_rotation) {
    case 90:
        toUser = QTransform(0, 1, -1, 0, llx + w, lly);
        break;
    case 180:
        toUser = QTransform(-1, 0, 0, -1, llx + w, lly + h);
        break;
    case 270:
        toUser = QTransform(0, -1, 1, 0, llx, lly + h);
        break;
    default:
        toUser = QTransform(1, 0, 0, 1, llx, lly);
        break;
    }
    return placed * toUser;
}

} // namespace penmark::pdf
