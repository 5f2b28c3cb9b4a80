#pragma once

#include <QList>
#include <QMetaType>

namespace penmark {

// One sampled position of the pen. X and Y are in the pad's own coordinates
// (logical pixels, origin at its top-left corner, truncated toward zero; a
// stroke that leaves the pad gives negative or too large values). Pressure
// runs from 0 (none) to 65535 (full); -1 marks the pen-up point that closes a
// stroke. Time is in milliseconds since the first pen-down of the signature,
// 0 on every pen-down point.
struct SignaturePoint
{
    qint32 X = 0;
    qint32 Y = 0;
    qint32 Pressure = 0;
    qint32 Time = 0;

    friend bool operator==(const SignaturePoint&, const SignaturePoint&) = default;
};

// A signature's points in recording order: strokes of a pen-down point, move
// points and a pen-up point each.
using SignaturePoints = QList<SignaturePoint>;

} // namespace penmark

Q_DECLARE_METATYPE(penmark::SignaturePoint)
