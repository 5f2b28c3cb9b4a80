#pragma once

#include "app/signing/SignaturePoint.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <optional>

namespace penmark {

// The outcome of one capture.
struct SignatureResult
{
    // The drawn points; none when the capture produced a result without drawn
    // points. The result owns its points: input on the pad after the export
    // never changes a result already handed out.
    std::optional<SignaturePoints> Points;
    // The encoded image of the signature (PNG from the pad).
    QByteArray Image;
    // How it was written: the finger or stylus input-type text, empty when
    // the pointing device was not determined.
    QString InputType;
};

} // namespace penmark

Q_DECLARE_METATYPE(penmark::SignatureResult)
