#pragma once

#include <QMetaType>

namespace penmark {

// Two integers, in this order; the data of SignatureView::IntPairReported.
struct IntPair
{
    qint32 First = 0;
    qint32 Second = 0;

    friend bool operator==(const IntPair&, const IntPair&) = default;
};

} // namespace penmark

Q_DECLARE_METATYPE(penmark::IntPair)
