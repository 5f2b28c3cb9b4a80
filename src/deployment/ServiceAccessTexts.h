#pragma once

// Texts of the signed and encrypted service requests that the services must
// match.

#include <QLatin1String>

namespace penmark::deployment::access {

// The request header's timestamp: the local date and time of the request,
// written with this format (Qt date-time format, C locale), e.g.
// "2025-03-01T14:05:09.120".
inline constexpr QLatin1String TimestampFormat{"yyyy-MM-ddTHH:mm:ss.zzz"};

// Joins two texts wherever the services read two as one: the signed text of
// a service-1 request header (Value015, Separator, Timestamp, UTF-8, signed
// with RSA PKCS#1 v1.5 over SHA-256) and the shared key of a service-2
// request (SHA-256 of the UTF-8 of the first key text, Separator, the second
// key text).
inline constexpr QLatin1String Separator{"|"};

// The switch option of a server entry (deployment/ServerConfigTexts.h) is
// on when its lower-cased value equals this text.
inline constexpr QLatin1String SwitchOnText{"on"};

// The status of a document submitted without a signature.
inline constexpr int WithoutSignatureStatus = 7;

// The orientation text of the display record when the device's own screen
// values fill it.
inline constexpr QLatin1String DeviceOrientationText{"Portrait"};

// The folder of the personal certificate store in the data folder: one
// file "<thumbprint>.der" per certificate.
inline constexpr QLatin1String CertificateStoreFolder{"store/certificates"};
inline constexpr QLatin1String CertificateFileSuffix{".der"};

} // namespace penmark::deployment::access
