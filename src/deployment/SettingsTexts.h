#pragma once

// Texts of the settings store that other parties must match.

#include <QLatin1String>

namespace penmark::deployment {

// Name of the settings file (INI) in the data folder. The device-information
// service reads an earlier device identifier from the same file.
inline constexpr QLatin1String SettingsFileName{"settings.ini"};

// Keys of the protected settings. Stored values under these keys are read
// back by later versions of the application: never rename them.
namespace settings {
inline constexpr QLatin1String UserName{"Credentials/UserName"};
inline constexpr QLatin1String Password{"Credentials/Password"};
inline constexpr QLatin1String ProxyUserName{"Credentials/ProxyUserName"};
inline constexpr QLatin1String ProxyPassword{"Credentials/ProxyPassword"};
inline constexpr QLatin1String ProtectedTextE{"Protected/TextE"};
inline constexpr QLatin1String ProtectedNumberA{"Protected/NumberA"};
inline constexpr QLatin1String ProtectedNumberB{"Protected/NumberB"};
inline constexpr QLatin1String ProtectedNumberC{"Protected/NumberC"};
inline constexpr QLatin1String ProtectedNumberD{"Protected/NumberD"};
// Not a setting: a fixed text protected under the write key, by which a
// start tells whether the keys in force are those that protected the stored
// values (see AppSettings::CheckProtectedSettings).
inline constexpr QLatin1String KeyCheck{"Protected/KeyCheck"};

// The signature-check settings use the same keys as the options of the server
// configuration that carry them: the server configuration's option parser
// and the servers' configuration texts must match these.
inline constexpr QLatin1String SignatureCheckEnabled{"SignatureCheck"};
inline constexpr QLatin1String SignatureRequirePressure{"SignatureRequirePressure"};
inline constexpr QLatin1String SignatureThresholdA{"SignatureMinPoints"};
inline constexpr QLatin1String SignatureThresholdB{"SignatureMinStrokes"};
inline constexpr QLatin1String SignatureThresholdC{"SignatureMinDuration"};

// Whether requests go through the request endpoint and the SOAP services
// (on, also when absent) or the JSON command service hands out request texts
// ("false"). Installers that turn it off write this key.
inline constexpr QLatin1String UseRequestEndpoint{"UseRequestEndpoint"};

// A switch whose stored text, trimmed and compared without case, equals this
// word reads as false (as does an empty text).
inline constexpr QLatin1String FalseWord{"false"};
} // namespace settings

// Where the settings file may hold a device identifier that an earlier
// installation stored: a map under DeviceGroupKey with the identifier text
// under DeviceIdKey. Migration tools that carry an identifier over must match.
namespace settings {
inline constexpr QLatin1String DeviceGroupKey{"DeviceIdentity"};
inline constexpr QLatin1String DeviceIdKey{"DeviceId"};
} // namespace settings

} // namespace penmark::deployment
