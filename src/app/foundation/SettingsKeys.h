#pragma once

// Every setting of the settings store, in one table: its name, its kind, the
// value an absent (or unreadable) entry reads as and whether it is
// read-only. The table makes the definitions below and the accessors of
// AppSettings (AppSettings::UserName(), AppSettings::SetUserName(...), ...);
// a setting is added here and nowhere else. The key texts themselves are in
// deployment/SettingsTexts.h, under the setting's name.

#include "deployment/SettingsTexts.h"

#include <QLatin1String>
#include <QString>

#include <array>
#include <type_traits>

namespace penmark {

enum class SettingKind
{
    ProtectedText,   // Base64 of the AES cipher text of the UTF-8 value; absent reads ""
    ProtectedNumber, // the same over the decimal text
    Switch,          // plain text; the false word reads false, "" the default
    PlainNumber,     // plain decimal text
};

// The value type of a kind: text, bool or int.
template <SettingKind Kind>
using SettingValue = std::conditional_t<Kind == SettingKind::ProtectedText, QString,
                                        std::conditional_t<Kind == SettingKind::Switch, bool, int>>;

struct SettingDefinition
{
    QLatin1String Key;
    SettingKind Kind;
    int Default;   // what an absent entry reads as (numbers and switches; texts read "")
    bool ReadOnly; // the setter stores nothing and logs the refusal
};

// X(name, kind, default, read-only). The read-only settings hold what the
// server configuration carries under the same keys; the store only reads
// them, so only protected settings have a write form.
#define PENMARK_SETTINGS_TABLE(X)                          \
    X(UserName, ProtectedText, 0, false)                   \
    X(Password, ProtectedText, 0, false)                   \
    X(ProxyUserName, ProtectedText, 0, false)              \
    X(ProxyPassword, ProtectedText, 0, false)              \
    X(ProtectedTextE, ProtectedText, 0, false)             \
    X(ProtectedNumberA, ProtectedNumber, 0, false)         \
    X(ProtectedNumberB, ProtectedNumber, 0, false)         \
    X(ProtectedNumberC, ProtectedNumber, 0, false)         \
    X(ProtectedNumberD, ProtectedNumber, 0, false)         \
    X(SignatureCheckEnabled, Switch, 0, true)              \
    X(SignatureRequirePressure, Switch, 0, true)           \
    X(SignatureThresholdA, PlainNumber, -1, true)          \
    X(SignatureThresholdB, PlainNumber, -1, true)          \
    X(SignatureThresholdC, PlainNumber, -1, true)          \
    X(UseRequestEndpoint, Switch, 1, true)

namespace settingsKeys {

#define PENMARK_SETTING_DEFINITION(Name, Kind, Default, ReadOnly)                                         \
    inline constexpr SettingDefinition Name{deployment::settings::Name, SettingKind::Kind, Default, ReadOnly}; \
    static_assert(ReadOnly || SettingKind::Kind == SettingKind::ProtectedText                             \
                      || SettingKind::Kind == SettingKind::ProtectedNumber,                               \
                  "only protected settings can be written");
PENMARK_SETTINGS_TABLE(PENMARK_SETTING_DEFINITION)
#undef PENMARK_SETTING_DEFINITION

#define PENMARK_SETTING_NAME(Name, Kind, Default, ReadOnly) Name,
inline constexpr std::array All{PENMARK_SETTINGS_TABLE(PENMARK_SETTING_NAME)};
#undef PENMARK_SETTING_NAME

} // namespace settingsKeys

} // namespace penmark
