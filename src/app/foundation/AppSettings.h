#pragma once

#include "app/foundation/CryptoService.h"
#include "app/foundation/DeviceInformation.h"
#include "app/foundation/SettingsKeys.h"

#include <QSettings>
#include <QString>

#include <memory>

namespace penmark {

// The application's persistent settings: an INI file in the data folder,
// readable by the user only. Protected texts and numbers are stored as Base64
// of their AES cipher text under the write key (SecondKeyText); reading tries
// the write key first, then FirstKeyText.
//
// Key texts are derived with PBKDF2 from the deployment's key material (see
// deployment/DeploymentConfig.h) and a device value; they are cached for the
// process and never stored or logged.
//
// Reads never throw: when the value is absent or unreadable, protected texts
// answer "", protected numbers 0, switches and plain numbers their table
// default. Writes never throw: failures are logged and leave the stored
// value as it was.
class AppSettings
{
public:
    // The settings file, asked for afresh on each call.
    static std::unique_ptr<QSettings> Settings();
    static QString FilePath();

    static CryptoService& Crypto();
    static const DeviceInformation& Device();

    // Key texts (Base64 of 32 bytes); empty when they cannot be derived (the
    // failure is logged), in which case nothing is encrypted or decrypted.
    static QString FirstKeyText();
    static QString SecondKeyText();
    // The key text for any device value; leaves the cached ones alone.
    static QString DeriveKeyText(const QString& value);
    // Drops the device snapshot and the cached key texts; the next use
    // derives them again (after the deployment's key material changed).
    static void ResetKeyTexts();

    // One getter and one setter per setting of the table in SettingsKeys.h,
    // named after it: UserName() / SetUserName(value), ... A read-only
    // setting's setter stores nothing and logs the refusal.
#define PENMARK_SETTING_ACCESSORS(Name, Kind, Default, ReadOnly)   \
    static SettingValue<SettingKind::Kind> Name();                 \
    static void Set##Name(const SettingValue<SettingKind::Kind>& value);
    PENMARK_SETTINGS_TABLE(PENMARK_SETTING_ACCESSORS)
#undef PENMARK_SETTING_ACCESSORS

    // The generic forms behind the accessors. The writes answer whether the
    // value was stored; a read-only setting is refused (logged, false).
    static QString ReadProtectedText(const SettingDefinition& setting);
    static bool WriteProtectedText(const SettingDefinition& setting, const QString& value);
    static int ReadProtectedNumber(const SettingDefinition& setting);
    static bool WriteProtectedNumber(const SettingDefinition& setting, int value);
    static bool ReadSwitch(const SettingDefinition& setting);
    static int ReadPlainNumber(const SettingDefinition& setting);
};

} // namespace penmark
