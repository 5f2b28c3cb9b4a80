#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

namespace penmark::deployment {

// Member names of the deployment configuration file (JSON). Whoever deploys
// the application writes the file with these names:
//
//   {
//     "keyMaterial": {
//       "settings": "...",                 key material of the settings key texts
//       "settingsSaltSuffix": "...",       appended to the device value (may be empty)
//       "settingsSaltReplacement": "...",  salt when device value + suffix is empty
//       "credentialFile": "..."            key text of the client-certificate password file
//     },
//     "trustedHosts": ["host", ...],          the only hosts that are sent
//                                             credentials or session tokens
//     "caCertificates": ["ca.pem", ...],      certification authorities trusted
//                                             beside the system's roots (PEM or
//                                             DER files; relative paths are read
//                                             from the file's own folder)
//     "push": { "apiKey": "...", "senderId": "...", "applicationId": "..." },
//     "anonymousAccessText": "...",          authorization parameter of the JSON
//                                             commands sent without a session
//     "maxUploadBytes": 20971520             the largest document (bytes) the
//                                             signing-request form uploads
//   }
//
// Every member is optional. Key material that the file does not give is taken
// from the installation key file, which is created once with random values.
namespace config {
inline constexpr QLatin1String KeyMaterial{"keyMaterial"};
inline constexpr QLatin1String SettingsKeyMaterial{"settings"};
inline constexpr QLatin1String SettingsSaltSuffix{"settingsSaltSuffix"};
inline constexpr QLatin1String SettingsSaltReplacement{"settingsSaltReplacement"};
inline constexpr QLatin1String CredentialKeyText{"credentialFile"};
inline constexpr QLatin1String TrustedHosts{"trustedHosts"};
inline constexpr QLatin1String CaCertificates{"caCertificates"};
inline constexpr QLatin1String Push{"push"};
inline constexpr QLatin1String PushApiKey{"apiKey"};
inline constexpr QLatin1String PushSenderId{"senderId"};
inline constexpr QLatin1String PushApplicationId{"applicationId"};
inline constexpr QLatin1String AnonymousAccessText{"anonymousAccessText"};
inline constexpr QLatin1String MaxUploadBytes{"maxUploadBytes"};
} // namespace config

// Environment variable that names the deployment configuration file; without
// it the file is FileName in the data folder.
inline constexpr char ConfigPathVariable[] = "PENMARK_DEPLOYMENT_CONFIG";

// The push-messaging keys of the deployment.
struct PushKeys
{
    QString ApiKey;
    QString SenderId;
    QString ApplicationId;
};

// The deployment configuration: key material, trusted hosts, extra trusted
// certification authorities and push keys.
// None of these values is part of the program; they come from the file named
// above or, for key material the file does not give, from a per-installation
// file of random values readable by the user only (created on first load).
// Never log any of the key-material values.
class DeploymentConfig
{
public:
    static constexpr QLatin1String FileName{"deployment.json"};
    static constexpr QLatin1String InstallationKeysFileName{"installation-keys.json"};

    // The application's data folder: PENMARK_DATA_DIR when set, otherwise the
    // platform's application-data location. Created (mode 0700) when missing.
    static QString DataFolder();

    // The configuration file in force (PENMARK_DEPLOYMENT_CONFIG or FileName
    // in the data folder).
    static QString FilePath();

    // Loads FilePath() with the installation keys of DataFolder(). A missing
    // file gives an empty configuration; a file that cannot be read or is not
    // a JSON object of the documented shape throws penmark::Error. Throws as
    // well when the installation key file cannot be created or read.
    static DeploymentConfig Load();
    static DeploymentConfig Load(const QString& configPath, const QString& dataFolder);

    const QString& SettingsKeyMaterial() const { return m_settingsKeyMaterial; }
    const QString& SettingsSaltSuffix() const { return m_settingsSaltSuffix; }
    const QString& SettingsSaltReplacement() const { return m_settingsSaltReplacement; }
    const QString& CredentialKeyText() const { return m_credentialKeyText; }
    // Host names (or addresses) of the services that may be sent
    // credentials and session tokens; empty when the file names none.
    const QStringList& TrustedHosts() const { return m_trustedHosts; }
    // Whether `host` (a URL's host part) is one of TrustedHosts: compared
    // without regard to letter case and to a final dot; an empty host never is.
    bool IsTrustedHost(const QString& host) const;
    // Absolute paths of the certificate files of the authorities that TLS
    // connections trust beside the system's roots; empty when none is named.
    const QStringList& CaCertificateFiles() const { return m_caCertificateFiles; }
    const PushKeys& Push() const { return m_push; }
    // The parameter of the authorization header of JSON commands sent
    // without a session token; empty when the file names none.
    const QString& AnonymousAccessText() const { return m_anonymousAccessText; }
    // The largest document, in bytes, that the signing-request form uploads;
    // DefaultMaxUploadBytes when the file names none. The file's value must
    // be a whole number above 0.
    static constexpr qint64 DefaultMaxUploadBytes = 20 * 1024 * 1024;
    qint64 MaxUploadBytes() const { return m_maxUploadBytes; }

private:
    QString m_settingsKeyMaterial;
    QString m_settingsSaltSuffix;
    QString m_settingsSaltReplacement;
    QString m_credentialKeyText;
    QStringList m_trustedHosts;
    QStringList m_caCertificateFiles;
    PushKeys m_push;
    QString m_anonymousAccessText;
    qint64 m_maxUploadBytes = DefaultMaxUploadBytes;
};

} // namespace penmark::deployment
