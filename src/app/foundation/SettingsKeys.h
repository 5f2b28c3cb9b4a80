#pragma once

// Every setting of the settings store, with its kind and the value an absent
// (or unreadable) entry reads as. The key texts themselves are in
// deployment/SettingsTexts.h.

#include "deployment/SettingsTexts.h"

#include <QLatin1String>

#include <array>

namespace penmark {

enum class SettingKind
{
    ProtectedText,   // Base64 of the AES cipher text of the UTF-8 value; absent reads ""
    ProtectedNumber, // the same over the decimal text
    Switch,          // plain text; "" or the false word read false
    PlainNumber,     // plain decimal text
};

struct SettingDefinition
{
    QLatin1String Key;
    SettingKind Kind;
    int Default;   // what an absent entry reads as (numbers and switches; texts read "")
    bool ReadOnly; // the setter does nothing
};

namespace settingsKeys {
namespace k = deployment::settings;
inline constexpr SettingDefinition UserName{k::UserName, SettingKind::ProtectedText, 0, false};
inline constexpr SettingDefinition Password{k::Password, SettingKind::ProtectedText, 0, false};
inline constexpr SettingDefinition ProxyUserName{k::ProxyUserName, SettingKind::ProtectedText, 0, false};
inline constexpr SettingDefinition ProxyPassword{k::ProxyPassword, SettingKind::ProtectedText, 0, false};
inline constexpr SettingDefinition ProtectedTextE{k::ProtectedTextE, SettingKind::ProtectedText, 0, false};
inline constexpr SettingDefinition ProtectedNumberA{k::ProtectedNumberA, SettingKind::ProtectedNumber, 0, false};
inline constexpr SettingDefinition ProtectedNumberB{k::ProtectedNumberB, SettingKind::ProtectedNumber, 0, false};
inline constexpr SettingDefinition ProtectedNumberC{k::ProtectedNumberC, SettingKind::ProtectedNumber, 0, false};
inline constexpr SettingDefinition ProtectedNumberD{k::ProtectedNumberD, SettingKind::ProtectedNumber, 0, false};
inline constexpr SettingDefinition SignatureCheckEnabled{k::SignatureCheckEnabled, SettingKind::Switch, 0, true};
inline constexpr SettingDefinition SignatureRequirePressure{k::SignatureRequirePressure, SettingKind::Switch, 0, true};
inline constexpr SettingDefinition SignatureThresholdA{k::SignatureThresholdA, SettingKind::PlainNumber, -1, true};
inline constexpr SettingDefinition SignatureThresholdB{k::SignatureThresholdB, SettingKind::PlainNumber, -1, true};
inline constexpr SettingDefinition SignatureThresholdC{k::SignatureThresholdC, SettingKind::PlainNumber, -1, true};

inline constexpr std::array All{
    UserName, Password, ProxyUserName, ProxyPassword, ProtectedTextE,
    ProtectedNumberA, ProtectedNumberB, ProtectedNumberC, ProtectedNumberD,
    SignatureCheckEnabled, SignatureRequirePressure,
    SignatureThresholdA, SignatureThresholdB, SignatureThresholdC,
};
} // namespace settingsKeys

} // namespace penmark
