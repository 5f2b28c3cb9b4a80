#pragma once

#include "app/signing/SignatureMetadata.h"

#include <QByteArray>

namespace penmark {

// The record serialized into the signature data bytes.
struct SignatureData
{
    // The input-type text (UTF-8) directly followed by the binary stream of
    // the point list (SignatureSerializer::SerializeWithTextPrefix); a null
    // QByteArray when that serialization failed (written as a null member).
    QByteArray PointData;
    SignatureMetadata Metadata;

    friend bool operator==(const SignatureData&, const SignatureData&) = default;
};

} // namespace penmark
