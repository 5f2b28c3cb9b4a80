#pragma once

#include "app/signing/SignaturePoint.h"

#include <QRectF>

namespace penmark {

// Decides whether a point list is plausible as a handwritten signature.
//
// Counted points are the points after the pen-down points (Time > 0) that,
// when RequirePressure is set, carry a positive pressure; pen-up points
// (pressure -1) thus count only when pressure is not required. The bounding
// box starts at the first point of the list (counted or not) and grows with
// every counted point; its extents are divided by Divisor (integer division)
// before they are compared. Rules, in order, first failure wins: at least one
// point; at least MinPoints counted points; width >= MinWidth; height >=
// MinHeight; width != height (an exactly square box is rejected).
class SignatureChecker
{
public:
    SignatureChecker(SignaturePoints points, bool requirePressure, qint32 minPoints, qint32 minWidth,
                     qint32 minHeight, qint32 divisor);

    // True when the signature passes. A failed rule raises
    // SignatureCheckError naming the rule and the measured value. The check
    // fails closed: when it cannot be carried out (a zero divisor, say) the
    // signature is rejected with the rule Unchecked, never passed.
    bool Check() const;

    // Logs and returns the bounding box of all points, unfiltered, as
    // (minX, minY, maxX - minX, maxY - minY); the empty rectangle when there
    // are no points.
    QRectF LogBoundingBox() const;

    bool RequirePressure() const { return m_requirePressure; }
    qint32 MinPoints() const { return m_minPoints; }
    qint32 MinWidth() const { return m_minWidth; }
    qint32 MinHeight() const { return m_minHeight; }
    qint32 Divisor() const { return m_divisor; }

private:
    // Throws SignatureCheckError for the first rule that fails.
    void checkRules() const;

    SignaturePoints m_points;
    bool m_requirePressure = true;
    qint32 m_minPoints = 100;
    qint32 m_minWidth = 100;
    qint32 m_minHeight = 100;
    qint32 m_divisor = 1;
};

} // namespace penmark
