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
// value as it was, also for later reads in this process (and a later write
// of another setting does not store it after all).
//
// A damaged settings file (one Qt cannot parse, one holding bytes no
// settings text holds, or one with text but not one setting) is never read
// as empty and overwritten: it is moved aside, next to it, under its name
// followed by ".bad-" and the UTC time of the move (yyyyMMddTHHmmsszzzZ), the
// move is logged and the settings start afresh. When it cannot be moved,
// reads answer their defaults and writes fail.
class AppSettings
{
public:
    // The settings file, asked for afresh on each call (a damaged one is
    // moved aside first, see above). Throws penmark::Error when a damaged
    // file cannot be moved aside.
    static std::unique_ptr<QSettings> Settings();
    static QString FilePath();

    // Whether protected settings are stored that the keys in force can no
    // longer open: the installation key file was made anew, or the
    // deployment's key material or the device changed. A check value
    // protected under the write key (deployment::settings::KeyCheck) tells
    // whether the keys changed since the last check; when it is missing or
    // does not open, every stored protected setting is tried. Then the check
    // value is stored under the keys in force, so that one loss is found
    // once. True is logged (with the names of the settings, never their
    // values); a failure is logged and answers false. The application asks
    // this once at start and tells the person.
    static bool CheckProtectedSettings();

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
