/*
 * Paints the check box and magnifier icons in code instead of reading image files. The names serve
 * only as keys: Load matches one, prepares a transparent pixmap at the screen's pixel density and
 * passes a scaled painter to the matching drawing helper.
 */
#include "app/signing/SigningPageImages.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace penmark {

const QString SigningPageImages::CheckedImage = QStringLiteral("check_on.png");
const QString SigningPageImages::UncheckedImage = QStringLiteral("check_off.png");
const QString SigningPageImages::PreviewImage = QStringLiteral("preview.png");

namespace {

const QColor Accent(0x09, 0x88, 0x96);
const QColor Outline(0x4D, 0x4D, 0x4D);

// Draws on a unit square of 24 x 24.
void drawCheckBox(QPainter& painter, bool checked)
{
    const QRectF box(2, 2, 20, 20);
    if (checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Accent);
        painter.drawRoundedRect(box, 3, 3);
        QPainterPath tick;
        tick.moveTo(6.5, 12.5);
        tick.lineTo(10.5, 16.5);
        tick.lineTo(17.5, 8);
        painter.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    } else {
        painter.setPen(QPen(Outline, 1.6));
        painter.setBrush(Qt::white);
        // Insetting by half the 1.6 pen width keeps the stroke's outer edge at 2 and 22, the same
        // extent as the filled box.
        painter.drawRoundedRect(box.adjusted(0.8, 0.8, -0.8, -0.8), 3, 3);
    }
}

void drawMagnifier(QPainter& painter)
{
    painter.setPen(QPen(Outline, 2.4, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(10, 10), 6.5, 6.5);
    // The handle starts about 7.1 from the centre, inside the ring's stroke (5.3 to 7.7), so the
    // two join without a gap.
    painter.drawLine(QPointF(15, 15), QPointF(21, 21));
}

} // namespace

QPixmap SigningPageImages::Load(const QString& name, int size)
{
    const bool checked = name == CheckedImage;
    // An unknown name yields a null pixmap.
    if (!checked && name != UncheckedImage && name != PreviewImage)
        return QPixmap();
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // Size 24 at ratio 2 allocates 48 x 48 pixels, while painting stays in logical units.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is uninitialized.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 24.0, size / 24.0);
    if (name == PreviewImage)
        drawMagnifier(painter);
    else
        drawCheckBox(painter, checked);
    return pixmap;
}

} // namespace penmark
