#pragma once

#include "app/signing/SignaturePoint.h"

#include <QByteArray>
#include <QColor>
#include <QPainterPath>
#include <QSize>

class QPainter;

namespace penmark::host {

// Draws recorded strokes: straight lines between the points of each stroke
// (no smoothing, no width from pressure), round caps and joins. A point with
// pressure -1 is the last vertex of its stroke; the next point starts a new
// one.
class StrokePainter
{
public:
    static QPainterPath StrokePath(const SignaturePoints& points);
    // Strokes of two or more points that never leave their first position
    // (taps): a path does not show them, so they are drawn as round dots.
    static QList<QPointF> Dots(const SignaturePoints& points);

    // Strokes `points` with the given colour and width (logical pixels).
    static void PaintStrokes(QPainter& painter, const SignaturePoints& points, const QColor& color, qreal width);

    // One line of text with its baseline `lineOffset` below `point`.
    static void DrawCaption(QPainter& painter, const QString& text, QPointF point, qreal lineOffset,
                            const QColor& color);

    // PNG of the strokes on a solid background: `size` in logical pixels at
    // `scale` device pixels per logical pixel, black strokes one logical
    // pixel wide. Error when the size is empty or encoding fails.
    static QByteArray RenderPng(const SignaturePoints& points, QSize size, qreal scale, const QColor& background);
};

} // namespace penmark::host
