#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace penmark {

// An explicit size for a signature stamp, in points, carried by a signing
// item as UTF-8 JSON text (member names in deployment/SignatureTexts.h).
struct StampSize
{
    qint32 Width = 0;
    qint32 Height = 0;

    // Reads the JSON text as the default JSON reading does: an object whose
    // members are matched without regard to case, a missing member left at
    // 0, other members ignored; a value is an integral number or a text
    // holding one, within 32 bits. Nothing when the bytes are not such an
    // object.
    static std::optional<StampSize> FromJson(const QByteArray& utf8);
};

} // namespace penmark
