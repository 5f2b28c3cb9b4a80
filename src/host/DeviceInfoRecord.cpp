/*
 * Collects texts about the machine, the screen and the application, and settles one device
 * identifier. FillFromPlatform and ResolveDeviceId do not depend on each other, but both must run
 * before SummaryLines is complete. Most getters return what those two stored, while VersionText
 * and LiveValue are worked out at each call. The machine id and the settings path come through
 * replaceable functions, so the identifier can be settled without touching the real system.
 */
#include "host/DeviceInfoRecord.h"

#include "app/foundation/DeviceInformation.h"
#include "deployment/DeploymentConfig.h"
#include "deployment/DeviceTexts.h"
#include "deployment/SettingsTexts.h"
#include "platform/core/Error.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSettings>
#include <QSysInfo>
#include <QUuid>

namespace penmark::host {

namespace {

const QString DefaultVersionText = QStringLiteral("unknown");
const QString VersionSeparator = QStringLiteral(" / ");
// Removed from the identifier text, which keeps only its hex digits.
const QString RemovedFromVendorId = QStringLiteral("-");

const QString LabelDeviceId = QStringLiteral("Device ID: ");
const QString LabelDeviceName = QStringLiteral("Device name: ");
const QString LabelSystem = QStringLiteral("System: ");
const QString LabelModel = QStringLiteral("Model: ");
const QString LabelVersion = QStringLiteral("Version: ");

// A file that cannot be opened gives the same empty result as a blank first line, so callers test
// only for emptiness. The length limit bounds the read when a file has no line break.
QByteArray readFirstLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readLine(256).trimmed();
}

QString defaultSettingsPath()
{
    return QDir(deployment::DeploymentConfig::DataFolder()).filePath(deployment::SettingsFileName);
}

QString screenSizeText()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QString();
    const QSize size = screen->size();
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

DeviceInfoRecord::DeviceInfoRecord()
    : m_sources{&DeviceInfoRecord::SystemMachineId, &defaultSettingsPath}
{
}

DeviceInfoRecord::DeviceInfoRecord(Sources sources)
    : m_sources(std::move(sources))
{
}

QByteArray DeviceInfoRecord::SystemMachineId()
{
    QByteArray id = readFirstLine(QStringLiteral("/etc/machine-id"));
    if (id.isEmpty())
        id = readFirstLine(QStringLiteral("/var/lib/dbus/machine-id"));
    return id;
}

// The indices are the numbers of the Info accessors in the header, so moving a text to another
// index changes what SummaryLines and the service getters show.
void DeviceInfoRecord::FillFromPlatform()
{
    m_info[3] = QSysInfo::kernelType();
    m_info[4] = QSysInfo::kernelVersion();
    m_info[5] = QSysInfo::productType();
    m_info[6] = QSysInfo::productVersion();
    m_info[7] = QSysInfo::prettyProductName();
    m_info[8] = QSysInfo::currentCpuArchitecture();
    m_info[11] = QCoreApplication::applicationName();
    const QString model = QString::fromUtf8(readFirstLine(QStringLiteral("/sys/class/dmi/id/product_name")));
    // A machine without a readable product name, as can happen on boards without DMI, shows its
    // processor architecture instead.
    m_info[12] = model.isEmpty() ? QSysInfo::currentCpuArchitecture() : model;
    m_info[13] = QSysInfo::machineHostName();
    // Without a screen the two texts and the three numbers keep their earlier values, which are
    // null and 0 on a new record.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        m_info[9] = screenSizeText();
        // The C locale and zero decimals give plain digits whatever the user's language: 96.0
        // becomes "96".
        m_info[10] = QLocale::c().toString(screen->logicalDotsPerInch(), 'f', 0);
        m_numbers[0] = screen->size().width();
        m_numbers[1] = screen->size().height();
        m_numbers[2] = qRound(screen->logicalDotsPerInch());
    }
}

void DeviceInfoRecord::ResolveDeviceId()
{
    try {
        // An unset function counts as a missing id, and one that throws ends in the same catch
        // below.
        const QByteArray machineId = m_sources.MachineId ? m_sources.MachineId() : QByteArray();
        if (machineId.isEmpty())
            throw Error(QStringLiteral("the machine has no machine id"));
        // A digest of machine and application: stable for this machine, and
        // unrelated to the identifiers other programs derive from it.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(machineId);
        // The line break keeps the two parts apart; without it "ab" with "c" and "a" with "bc"
        // would give the same digest. Changing the order, the separator or the scope text gives
        // every machine a new identifier.
        hash.addData(QByteArrayView("\n"));
        hash.addData(QByteArray(deployment::DeviceIdentityScope.data(), deployment::DeviceIdentityScope.size()));
        // SHA-256 yields 32 bytes, but fromRfc4122 accepts exactly 16 and returns a null UUID for
        // other lengths, which would be the same on every machine.
        const QUuid uuid = QUuid::fromRfc4122(hash.result().left(16));
        // The 36 characters of the UUID text lose their four hyphens, which leaves 32 upper-case
        // hex digits.
        m_vendorId = uuid.toString(QUuid::WithoutBraces).toUpper().remove(RemovedFromVendorId);
    } catch (...) {
        m_vendorId = QStringLiteral("");
    }

    try {
        m_storedDeviceId = QStringLiteral("");
        const QString path = m_sources.SettingsPath ? m_sources.SettingsPath() : QString();
        // Read only as a regular file of its own: never through a link, nor
        // from a FIFO or a device (AppSettings moves such a thing aside).
        const QFileInfo settingsFile(path);
        if (!path.isEmpty() && settingsFile.isFile() && !settingsFile.isSymLink()) {
            QSettings defaults(path, QSettings::IniFormat);
            if (defaults.childGroups().contains(deployment::settings::DeviceGroupKey)) {
                defaults.beginGroup(deployment::settings::DeviceGroupKey);
                const QVariant value = defaults.value(deployment::settings::DeviceIdKey);
                // Only a single text counts. An unquoted INI value with a comma is read as a
                // string list and is passed over, as is an empty one.
                if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
                    m_storedDeviceId = value.toString();
            }
        }
    } catch (...) {
        m_storedDeviceId = QStringLiteral("");
    }

    // Runs after both blocks, since either may have ended empty. If both did, the device
    // identifier is empty too.
    m_deviceId = m_storedDeviceId.isEmpty() ? m_vendorId : m_storedDeviceId;
}

QString DeviceInfoRecord::VersionText() const
{
    QString text = DefaultVersionText;
    try {
        QString version = QCoreApplication::applicationVersion();
#ifdef PENMARK_VERSION
        // The version built in is used only when the application object carries none.
        if (version.isEmpty())
            version = QStringLiteral(PENMARK_VERSION);
#endif
        if (version.isEmpty())
            throw Error(QStringLiteral("The application has no version"));
        text = version + VersionSeparator + QSysInfo::buildAbi();
    } catch (const std::exception& error) {
        text = ErrorText(error);
    }
    return text;
}

QStringList DeviceInfoRecord::SummaryLines() const
{
    return {
        LabelDeviceId + m_deviceId,
        LabelDeviceName + m_info[13],
        LabelSystem + m_info[7],
        LabelModel + m_info[12],
        LabelVersion + VersionText(),
    };
}

QString DeviceInfoRecord::ServiceTypeName() const
{
    return QStringLiteral("DeviceInfoRecord");
}

QString DeviceInfoRecord::DeviceDescription() const
{
    // Null means never filled, so an unfilled record answers with null text. An empty but non-null
    // text still passes and is joined with the separator.
    if (m_info[12].isNull() && m_info[7].isNull())
        return QString();
    return m_info[12] + DeviceInformation::Separator + m_info[7];
}

// Measures the primary screen at the moment of the call, so it can differ from Info9, which keeps
// the size from the last fill.
QString DeviceInfoRecord::LiveValue() const
{
    return screenSizeText();
}

} // namespace penmark::host
