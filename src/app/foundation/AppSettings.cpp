#include "app/foundation/AppSettings.h"

#include "app/foundation/AppLog.h"
#include "deployment/DeploymentConfig.h"
#include "deployment/SettingsTexts.h"
#include "platform/core/Error.h"
#include "platform/core/OwnerOnly.h"

#include <QDir>
#include <QFile>

#include <mutex>
#include <optional>

namespace penmark {

namespace {
struct KeyState
{
    std::recursive_mutex mutex;
    std::optional<DeviceInformation> device;
    QString firstKeyText;
    QString secondKeyText;
};

KeyState& keyState()
{
    static KeyState state;
    return state;
}

QString storedText(const SettingDefinition& setting)
{
    return AppSettings::Settings()->value(setting.Key, QString()).toString();
}

void storeText(const SettingDefinition& setting, const QString& text)
{
    const auto settings = AppSettings::Settings();
    settings->setValue(setting.Key, text);
    settings->sync();
    if (settings->status() != QSettings::NoError)
        throw Error(QStringLiteral("the settings file %1 cannot be written").arg(settings->fileName()));
    OwnerOnly::Tighten(settings->fileName());
}

// Decrypts a stored protected value, write key first. nullopt when no key opens it.
std::optional<QString> openProtected(const QString& stored)
{
    const auto data = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!data)
        return std::nullopt;
    const QString writeKey = AppSettings::SecondKeyText();
    if (!writeKey.isEmpty()) {
        if (const auto plain = AppSettings::Crypto().DecryptBytes(*data, writeKey))
            return QString::fromUtf8(*plain);
    }
    const QString otherKey = AppSettings::FirstKeyText();
    if (!otherKey.isEmpty() && otherKey != writeKey) {
        if (const auto plain = AppSettings::Crypto().DecryptBytes(*data, otherKey))
            return QString::fromUtf8(*plain);
    }
    return std::nullopt;
}

void refuseWrite(const SettingDefinition& setting)
{
    AppLog::Warn(QStringLiteral("The setting %1 is read-only; the value was not stored.").arg(setting.Key));
}

QString deriveKeyText(const QString& deviceValue)
{
    const deployment::DeploymentConfig config = deployment::DeploymentConfig::Load();
    const QByteArray material = CryptoService::ComputeHash(config.SettingsKeyMaterial().toUtf8());
    if (material.isEmpty())
        throw Error(QStringLiteral("the key material cannot be digested"));
    QString salt = deviceValue + config.SettingsSaltSuffix();
    if (salt.isEmpty())
        salt = config.SettingsSaltReplacement();
    const auto key = CryptoService::DeriveKey(QString::fromLatin1(material.toBase64()), salt);
    if (!key)
        throw Error(QStringLiteral("the key derivation failed"));
    return *key;
}

QString cachedKeyText(QString KeyState::*slot, const QString& (DeviceInformation::*value)() const)
{
    KeyState& state = keyState();
    std::lock_guard lock(state.mutex);
    if ((state.*slot).isEmpty()) {
        try {
            state.*slot = deriveKeyText((AppSettings::Device().*value)());
        } catch (const std::exception& error) {
            AppLog::Failure(QStringLiteral("Deriving a settings key failed"), error);
        }
    }
    return state.*slot;
}

} // namespace

QString AppSettings::FilePath()
{
    return QDir(deployment::DeploymentConfig::DataFolder()).filePath(deployment::SettingsFileName);
}

std::unique_ptr<QSettings> AppSettings::Settings()
{
    const QString path = FilePath();
    // Made private before the first write; later writes keep the mode.
    OwnerOnly::MakeFile(path);
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

CryptoService& AppSettings::Crypto()
{
    static CryptoService crypto; // LogDecryptFailures stays false: trying the other key is expected to fail
    return crypto;
}

const DeviceInformation& AppSettings::Device()
{
    KeyState& state = keyState();
    std::lock_guard lock(state.mutex);
    if (!state.device)
        state.device.emplace();
    return *state.device;
}

QString AppSettings::FirstKeyText()
{
    return cachedKeyText(&KeyState::firstKeyText, &DeviceInformation::DeviceId);
}

QString AppSettings::SecondKeyText()
{
    return cachedKeyText(&KeyState::secondKeyText, &DeviceInformation::SecondDeviceId);
}

QString AppSettings::DeriveKeyText(const QString& value)
{
    try {
        return deriveKeyText(value);
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("Deriving a settings key failed"), error);
        return QString();
    }
}

void AppSettings::ResetKeyTexts()
{
    KeyState& state = keyState();
    std::lock_guard lock(state.mutex);
    state.device.reset();
    state.firstKeyText.clear();
    state.secondKeyText.clear();
}

QString AppSettings::ReadProtectedText(const SettingDefinition& setting)
{
    try {
        const QString stored = storedText(setting);
        if (stored.isEmpty())
            return QString();
        return openProtected(stored).value_or(QString());
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("Reading the setting %1 failed").arg(setting.Key), error);
        return QString();
    }
}

bool AppSettings::WriteProtectedText(const SettingDefinition& setting, const QString& value)
{
    if (setting.ReadOnly) {
        refuseWrite(setting);
        return false;
    }
    try {
        const QString keyText = SecondKeyText();
        if (keyText.isEmpty())
            throw Error(QStringLiteral("no settings key is available"));
        const auto cipher = Crypto().EncryptBytes(value.toUtf8(), keyText);
        if (!cipher)
            throw Error(QStringLiteral("the value cannot be encrypted"));
        storeText(setting, QString::fromLatin1(cipher->toBase64()));
        return true;
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("Storing the setting %1 failed").arg(setting.Key), error);
        return false;
    }
}

int AppSettings::ReadProtectedNumber(const SettingDefinition& setting)
{
    try {
        const QString stored = storedText(setting);
        if (stored.isEmpty())
            return setting.Default;
        const auto text = openProtected(stored);
        bool ok = false;
        const int value = text ? text->toInt(&ok) : 0;
        return ok ? value : setting.Default;
    } catch (const std::exception&) {
        return setting.Default;
    }
}

bool AppSettings::WriteProtectedNumber(const SettingDefinition& setting, int value)
{
    return WriteProtectedText(setting, QString::number(value));
}

bool AppSettings::ReadSwitch(const SettingDefinition& setting)
{
    try {
        const QString text = storedText(setting).trimmed();
        if (text.isEmpty())
            return setting.Default != 0;
        return text.compare(deployment::settings::FalseWord, Qt::CaseInsensitive) != 0;
    } catch (const std::exception&) {
        return setting.Default != 0;
    }
}

int AppSettings::ReadPlainNumber(const SettingDefinition& setting)
{
    try {
        bool ok = false;
        const int value = storedText(setting).trimmed().toInt(&ok);
        return ok ? value : setting.Default;
    } catch (const std::exception&) {
        return setting.Default;
    }
}

namespace {

// The stored value of a setting, read as its kind says.
template <SettingKind Kind>
SettingValue<Kind> readSetting(const SettingDefinition& setting)
{
    if constexpr (Kind == SettingKind::ProtectedText)
        return AppSettings::ReadProtectedText(setting);
    else if constexpr (Kind == SettingKind::ProtectedNumber)
        return AppSettings::ReadProtectedNumber(setting);
    else if constexpr (Kind == SettingKind::Switch)
        return AppSettings::ReadSwitch(setting);
    else
        return AppSettings::ReadPlainNumber(setting);
}

template <SettingKind Kind>
void writeSetting(const SettingDefinition& setting, const SettingValue<Kind>& value)
{
    if constexpr (Kind == SettingKind::ProtectedText)
        AppSettings::WriteProtectedText(setting, value);
    else if constexpr (Kind == SettingKind::ProtectedNumber)
        AppSettings::WriteProtectedNumber(setting, value);
    else
        refuseWrite(setting); // plain settings are read-only (see the table)
}

} // namespace

#define PENMARK_SETTING_ACCESSORS(Name, Kind, Default, ReadOnly)                                          \
    SettingValue<SettingKind::Kind> AppSettings::Name()                                                   \
    {                                                                                                     \
        return readSetting<SettingKind::Kind>(settingsKeys::Name);                                        \
    }                                                                                                     \
    void AppSettings::Set##Name(const SettingValue<SettingKind::Kind>& value)                             \
    {                                                                                                     \
        writeSetting<SettingKind::Kind>(settingsKeys::Name, value);                                       \
    }
PENMARK_SETTINGS_TABLE(PENMARK_SETTING_ACCESSORS)
#undef PENMARK_SETTING_ACCESSORS

} // namespace penmark
