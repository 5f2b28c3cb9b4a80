#include "app/foundation/AppSettings.h"

#include "app/foundation/AppLog.h"
#include "deployment/DeploymentConfig.h"
#include "deployment/SettingsTexts.h"
#include "platform/core/Error.h"
#include "platform/core/OwnerOnly.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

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

// The fixed text the key check value protects.
const QString KeyCheckText = QStringLiteral("penmark settings key check");

QString storedText(QLatin1String key)
{
    return AppSettings::Settings()->value(key, QString()).toString();
}

QString storedText(const SettingDefinition& setting)
{
    return storedText(setting.Key);
}

void storeText(QLatin1String key, const QString& text)
{
    const auto settings = AppSettings::Settings();
    const QVariant before = settings->value(key);
    settings->setValue(key, text);
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        // Qt keeps a value it could not write in memory, for every settings
        // object of the file, and writes it with the next change: take it
        // back, so that nothing reads or later stores what was not stored.
        if (before.isValid())
            settings->setValue(key, before);
        else
            settings->remove(key);
        throw Error(QStringLiteral("the settings file %1 cannot be written").arg(settings->fileName()));
    }
    // Settings() made the file private, and Qt's rewrite keeps its mode.
}

void storeText(const SettingDefinition& setting, const QString& text)
{
    storeText(setting.Key, text);
}

// A protected value: Base64 of the cipher text of the text under the write key.
QString protect(const QString& value)
{
    const QString keyText = AppSettings::SecondKeyText();
    if (keyText.isEmpty())
        throw Error(QStringLiteral("no settings key is available"));
    const auto cipher = AppSettings::Crypto().EncryptBytes(value.toUtf8(), keyText);
    if (!cipher)
        throw Error(QStringLiteral("the value cannot be encrypted"));
    return QString::fromLatin1(cipher->toBase64());
}

// Whether the bytes hold a character no settings text holds: NUL or another
// control character but tab, line feed and carriage return (a file filled
// with zeros by a crash reads as empty to Qt).
bool holdsControlBytes(const QByteArray& bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7f)
            return true;
    }
    return false;
}

// Why the settings file cannot be taken as it is; empty when it can.
QString damage(const QString& path, const QSettings& settings)
{
    if (settings.status() == QSettings::FormatError)
        return QStringLiteral("it is not a settings text");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString(); // not there (yet), or unreadable: QSettings reports that on use
    const QByteArray bytes = file.readAll();
    if (holdsControlBytes(bytes))
        return QStringLiteral("it holds bytes a settings text never holds");
    if (!bytes.trimmed().isEmpty() && settings.allKeys().isEmpty())
        return QStringLiteral("it holds text but not one setting");
    return QString();
}

// Moves the file aside under its name, ".bad-" and the UTC time; an earlier
// one moved aside stays too. Answers the new path; throws when it cannot.
QString moveAside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
    QString aside = path + QStringLiteral(".bad-") + stamp;
    for (int counter = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++counter)
        aside = path + QStringLiteral(".bad-%1-%2").arg(stamp).arg(counter);
    if (!QFile::rename(path, aside))
        throw Error(QStringLiteral("the damaged settings file %1 cannot be moved aside to %2; it is left untouched")
                        .arg(path, aside));
    return aside;
}

// The stored values are UTF-8 texts. A wrong key passes the padding check
// now and then (about once in 256 tries) and yields bytes that are almost
// never valid UTF-8: those are no value.
std::optional<QString> utf8Text(const QByteArray& plain)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(plain);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Decrypts a stored protected value, write key first. nullopt when no key opens it.
std::optional<QString> openProtected(const QString& stored)
{
    const auto data = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!data)
        return std::nullopt;
    const QString writeKey = AppSettings::SecondKeyText();
    if (!writeKey.isEmpty()) {
        if (const auto plain = AppSettings::Crypto().DecryptBytes(*data, writeKey)) {
            if (auto text = utf8Text(*plain))
                return text;
        }
    }
    const QString otherKey = AppSettings::FirstKeyText();
    if (!otherKey.isEmpty() && otherKey != writeKey) {
        if (const auto plain = AppSettings::Crypto().DecryptBytes(*data, otherKey))
            return utf8Text(*plain);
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
    // Made private before the first write; later writes keep the mode. A
    // link at the name is moved aside (and logged) rather than followed:
    // Qt would read the file it points to and write the settings into it.
    OwnerOnly::MakeFile(path);
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    const QString reason = damage(path, *settings);
    if (reason.isEmpty())
        return settings;
    settings.reset();
    const QString aside = moveAside(path);
    AppLog::Warn(QStringLiteral("The settings file %1 could not be read (%2); it was moved to %3 and the settings "
                                "start empty.")
                     .arg(path, reason, aside));
    OwnerOnly::MakeFile(path);
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

bool AppSettings::CheckProtectedSettings()
{
    try {
        const QString check = storedText(deployment::settings::KeyCheck);
        if (!check.isEmpty() && openProtected(check) == KeyCheckText)
            return false;
        QStringList unreadable;
        for (const SettingDefinition& setting : settingsKeys::All) {
            if (setting.Kind != SettingKind::ProtectedText && setting.Kind != SettingKind::ProtectedNumber)
                continue;
            const QString stored = storedText(setting);
            if (!stored.isEmpty() && !openProtected(stored))
                unreadable.append(setting.Key);
        }
        try {
            storeText(deployment::settings::KeyCheck, protect(KeyCheckText));
        } catch (const std::exception& error) {
            AppLog::Failure(QStringLiteral("Storing the settings key check failed"), error);
        }
        if (unreadable.isEmpty())
            return false;
        AppLog::Warn(QStringLiteral("The protected settings %1 cannot be opened with the keys in force: the "
                                    "installation key file was made anew, or the key material or the device "
                                    "changed.")
                         .arg(unreadable.join(QStringLiteral(", "))));
        return true;
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("Checking the protected settings failed"), error);
        return false;
    }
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
        storeText(setting, protect(value));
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
