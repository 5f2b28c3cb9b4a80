/*
 * Turns a flat list of points into strokes and draws them, on the pad or into a PNG, with the same
 * PaintStrokes. Strokes are not stored separately; a pressure of -1 marks where one ends.
 * StrokePath supplies the lines and Dots the taps, which a path alone would lose.
 */
#include "host/widget/StrokePainter.h"

#include "platform/core/Error.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>

namespace penmark::host {

QPainterPath StrokePainter::StrokePath(const SignaturePoints& points)
{
    QPainterPath path;
    bool newStroke = true;
    for (const SignaturePoint& point : points) {
        if (newStroke) {
            path.moveTo(point.X, point.Y);
            newStroke = false;
        } else {
            path.lineTo(point.X, point.Y);
        }
        if (point.Pressure == -1)
            newStroke = true;
    }
    return path;
}

QList<QPointF> StrokePainter::Dots(const SignaturePoints& points)
{
    QList<QPointF> dots;
    qsizetype strokeStart = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        // The end of the list also closes a stroke, so a tap still being written is found too.
        const bool strokeEnds = points.at(i).Pressure == -1 || i + 1 == points.size();
        if (!strokeEnds)
            continue;
        const SignaturePoint& first = points.at(strokeStart);
        // A stroke of one point never counts as a dot. Three points at (5, 5), the last with
        // pressure -1, give one dot at (5, 5), and the next stroke starts at index 3.
        bool still = i > strokeStart;
        for (qsizetype j = strokeStart + 1; still && j <= i; ++j)
            still = points.at(j).X == first.X && points.at(j).Y == first.Y;
        if (still)
            dots.append(QPointF(first.X, first.Y));
        strokeStart = i + 1;
    }
    return dots;
}

void StrokePainter::PaintStrokes(QPainter& painter, const SignaturePoints& points, const QColor& color, qreal width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(StrokePath(points));
    for (const QPointF& dot : Dots(points))
        painter.drawPoint(dot);
    painter.restore();
}

void StrokePainter::DrawCaption(QPainter& painter, const QString& text, QPointF point, qreal lineOffset,
                                const QColor& color)
{
    painter.save();
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(point.x(), point.y() + lineOffset), text);
    painter.restore();
}

QByteArray StrokePainter::RenderPng(const SignaturePoints& points, QSize size, qreal scale, const QColor& background)
{
    if (size.isEmpty() || scale <= 0)
        throw Error(QStringLiteral("The signature pad has no area to render."));
    // QSize times a factor rounds to whole pixels: 500 by 250 at 1.5 gives 750 by 375. A side that
    // rounds to 0 yields a null image and so the error below.
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        throw Error(QStringLiteral("Could not allocate the signature image."));
    // The ratio must be set before the painter is created, so that points in logical pixels land
    // at the right device pixels.
    image.setDevicePixelRatio(scale);
    image.fill(background);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        PaintStrokes(painter, points, Qt::black, 1.0);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw Error(QStringLiteral("Could not encode the signature image."));
    return png;
}

} // namespace penmark::host
