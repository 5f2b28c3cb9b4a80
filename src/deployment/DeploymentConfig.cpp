#include "deployment/DeploymentConfig.h"

#include "platform/core/DataFolder.h"

#include "platform/core/Error.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace penmark::deployment {

namespace {

// Members of the installation key file (only this program reads it).
constexpr QLatin1String InstallSettings{"settings"};
constexpr QLatin1String InstallSaltReplacement{"settingsSaltReplacement"};
constexpr QLatin1String InstallCredential{"credentialFile"};

QString randomText(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    // The system generator draws from the operating system's secure source.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(data.data()), bytes / 4);
    return QString::fromLatin1(data.toBase64());
}

QJsonObject readJsonObject(const QString& path, const QString& what)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("The %1 %2 cannot be read: %3").arg(what, path, file.errorString()));
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw Error(QStringLiteral("The %1 %2 is not valid JSON: %3").arg(what, path, parseError.errorString()));
    if (!document.isObject())
        throw Error(QStringLiteral("The %1 %2 does not hold a JSON object").arg(what, path));
    return document.object();
}

QString textMember(const QJsonObject& object, QLatin1String name, const QString& path)
{
    const QJsonValue value = object.value(name);
    if (value.isUndefined() || value.isNull())
        return QString();
    if (!value.isString())
        throw Error(QStringLiteral("The member \"%1\" of %2 must be a text").arg(name, path));
    return value.toString();
}

QStringList textListMember(const QJsonObject& object, QLatin1String name, const QString& path)
{
    QStringList texts;
    const QJsonValue value = object.value(name);
    if (value.isUndefined() || value.isNull())
        return texts;
    const auto fail = [&] {
        throw Error(QStringLiteral("The member \"%1\" of %2 must be a list of texts").arg(name, path));
    };
    if (!value.isArray())
        fail();
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString())
            fail();
        texts.append(item.toString());
    }
    return texts;
}

// A whole number above 0, or `fallback` when the member is absent.
qint64 positiveMember(const QJsonObject& object, QLatin1String name, const QString& path, qint64 fallback)
{
    const QJsonValue value = object.value(name);
    if (value.isUndefined() || value.isNull())
        return fallback;
    const double number = value.toDouble(-1);
    // Below 2^53 a double holds every whole number exactly.
    if (!value.isDouble() || number < 1 || number > 9007199254740992.0 || number != qint64(number))
        throw Error(QStringLiteral("The member \"%1\" of %2 must be a whole number above 0").arg(name, path));
    return qint64(number);
}

QJsonObject objectMember(const QJsonObject& object, QLatin1String name, const QString& path)
{
    const QJsonValue value = object.value(name);
    if (value.isUndefined() || value.isNull())
        return QJsonObject();
    if (!value.isObject())
        throw Error(QStringLiteral("The member \"%1\" of %2 must be an object").arg(name, path));
    return value.toObject();
}

// Writes the file under a temporary name (mode 0600) and links it into place,
// so that a second process starting at the same time never sees a partial
// file and never replaces the first one's keys.
void createInstallationKeys(const QString& path)
{
    QJsonObject keys;
    keys.insert(InstallSettings, randomText(32));
    keys.insert(InstallSaltReplacement, randomText(16));
    keys.insert(InstallCredential, randomText(32));
    const QByteArray content = QJsonDocument(keys).toJson(QJsonDocument::Compact);

    const QByteArray finalName = QFile::encodeName(path);
    QByteArray tempName = finalName + ".XXXXXX";
    const int fd = ::mkstemp(tempName.data()); // mkstemp creates mode 0600
    if (fd < 0)
        throw Error(QStringLiteral("The installation key file %1 cannot be created").arg(path));
    qsizetype written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + written, size_t(content.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    const bool complete = written == content.size() && ::fsync(fd) == 0;
    ::close(fd);
    const bool linked = complete && (::link(tempName.constData(), finalName.constData()) == 0 || errno == EEXIST);
    ::unlink(tempName.constData());
    if (!linked)
        throw Error(QStringLiteral("The installation key file %1 cannot be written").arg(path));
}

QJsonObject installationKeys(const QString& dataFolder)
{
    const QString path = QDir(dataFolder).filePath(DeploymentConfig::InstallationKeysFileName);
    if (!QFileInfo::exists(path))
        createInstallationKeys(path);
    return readJsonObject(path, QStringLiteral("installation key file"));
}

} // namespace

QString DeploymentConfig::DataFolder()
{
    const QString folder = penmark::DataFolder::Path();
    penmark::DataFolder::Ensure(folder);
    return folder;
}

QString DeploymentConfig::FilePath()
{
    const QString path = qEnvironmentVariable(ConfigPathVariable);
    if (!path.isEmpty())
        return path;
    return QDir(DataFolder()).filePath(FileName);
}

DeploymentConfig DeploymentConfig::Load()
{
    return Load(FilePath(), DataFolder());
}

DeploymentConfig DeploymentConfig::Load(const QString& configPath, const QString& dataFolder)
{
    DeploymentConfig result;
    QJsonObject root;
    if (QFileInfo::exists(configPath))
        root = readJsonObject(configPath, QStringLiteral("deployment configuration"));

    const QJsonObject keys = objectMember(root, config::KeyMaterial, configPath);
    result.m_settingsKeyMaterial = textMember(keys, config::SettingsKeyMaterial, configPath);
    result.m_settingsSaltSuffix = textMember(keys, config::SettingsSaltSuffix, configPath);
    result.m_settingsSaltReplacement = textMember(keys, config::SettingsSaltReplacement, configPath);
    result.m_credentialKeyText = textMember(keys, config::CredentialKeyText, configPath);

    if (result.m_settingsKeyMaterial.isEmpty() || result.m_settingsSaltReplacement.isEmpty()
        || result.m_credentialKeyText.isEmpty()) {
        const QString installPath = QDir(dataFolder).filePath(InstallationKeysFileName);
        const QJsonObject installed = installationKeys(dataFolder);
        const auto fill = [&](QString& target, QLatin1String name) {
            if (target.isEmpty())
                target = textMember(installed, name, installPath);
            if (target.isEmpty())
                throw Error(QStringLiteral("The installation key file %1 lacks \"%2\"").arg(installPath, name));
        };
        fill(result.m_settingsKeyMaterial, InstallSettings);
        fill(result.m_settingsSaltReplacement, InstallSaltReplacement);
        fill(result.m_credentialKeyText, InstallCredential);
    }

    result.m_trustedHosts = textListMember(root, config::TrustedHosts, configPath);
    const QDir configFolder = QFileInfo(configPath).absoluteDir();
    for (const QString& file : textListMember(root, config::CaCertificates, configPath))
        result.m_caCertificateFiles.append(QDir::cleanPath(configFolder.absoluteFilePath(file)));

    const QJsonObject push = objectMember(root, config::Push, configPath);
    result.m_push.ApiKey = textMember(push, config::PushApiKey, configPath);
    result.m_push.SenderId = textMember(push, config::PushSenderId, configPath);
    result.m_push.ApplicationId = textMember(push, config::PushApplicationId, configPath);
    result.m_anonymousAccessText = textMember(root, config::AnonymousAccessText, configPath);
    result.m_maxUploadBytes = positiveMember(root, config::MaxUploadBytes, configPath, DefaultMaxUploadBytes);
    return result;
}

bool DeploymentConfig::IsTrustedHost(const QString& host) const
{
    const auto normalised = [](QString name) {
        if (name.endsWith(u'.'))
            name.chop(1);
        return name.toLower();
    };
    const QString wanted = normalised(host);
    if (wanted.isEmpty())
        return false;
    for (const QString& trusted : m_trustedHosts) {
        if (normalised(trusted) == wanted)
            return true;
    }
    return false;
}

} // namespace penmark::deployment
