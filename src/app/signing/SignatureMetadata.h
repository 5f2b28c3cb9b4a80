#pragma once

#include <QString>

namespace penmark {

// The device facts sent with the signature data. A null text is written as
// a null member, an empty text as an empty string.
struct SignatureMetadata
{
    QString InputType;     // the SignatureResult's input type
    QString Manufacturer;  // device manufacturer of the device snapshot
    QString Model;         // device model of the device snapshot
    QString DeviceId;      // device identifier of the device snapshot

    friend bool operator==(const SignatureMetadata&, const SignatureMetadata&) = default;
};

} // namespace penmark
