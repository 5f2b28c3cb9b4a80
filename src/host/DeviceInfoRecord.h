#pragma once

#include "app/foundation/IDeviceInfoService.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace penmark::host {

// The desktop's device-information service: device and application texts
// for DeviceInformation, the settled device identifier, the version text and
// a short summary.
//
// VendorId is a stable identifier of this machine for this application: a
// digest of the machine id and the application identity (the raw machine id
// never leaves this class). An identifier that an earlier installation left
// in the settings file (StoredDeviceId) wins over it.
class DeviceInfoRecord : public IDeviceInfoService
{
public:
    // Where the record reads the machine's identity and the earlier stored
    // identifier; tests replace both.
    struct Sources
    {
        // The machine id text; empty (or throwing) when there is none.
        std::function<QByteArray()> MachineId;
        // The settings file that may hold an earlier identifier.
        std::function<QString()> SettingsPath;
    };

    // Sets nothing: every text is null and every number 0 until filled.
    DeviceInfoRecord();
    explicit DeviceInfoRecord(Sources sources);

    // Fills the Info texts and numbers from the running system and screen.
    void FillFromPlatform();
    // Settles VendorId, StoredDeviceId and DeviceId; never throws.
    void ResolveDeviceId();

    // Version and build of the application; on a failure its message.
    QString VersionText() const override;
    QString CurrentDeviceId() const override { return m_deviceId; }
    // Five label-and-value lines: device id, device name (Info13), system
    // (Info7), model (Info12) and version.
    QStringList SummaryLines() const override;

    QString ServiceTypeName() const override;
    QString ApplicationName() const override { return m_info[11]; }
    QString DeviceDescription() const override;
    QString DeviceModel() const override { return m_info[12]; }
    QString SystemVersion() const override { return m_info[7]; }
    QString SecondDeviceId() const override { return m_vendorId; }
    QString LiveValue() const override;

    const QString& Info1() const { return m_info[1]; }
    void SetInfo1(const QString& value) { m_info[1] = value; }
    const QString& Info3() const { return m_info[3]; }
    void SetInfo3(const QString& value) { m_info[3] = value; }
    const QString& Info4() const { return m_info[4]; }
    void SetInfo4(const QString& value) { m_info[4] = value; }
    const QString& Info5() const { return m_info[5]; }
    void SetInfo5(const QString& value) { m_info[5] = value; }
    const QString& Info6() const { return m_info[6]; }
    void SetInfo6(const QString& value) { m_info[6] = value; }
    const QString& Info7() const { return m_info[7]; }
    void SetInfo7(const QString& value) { m_info[7] = value; }
    const QString& Info8() const { return m_info[8]; }
    void SetInfo8(const QString& value) { m_info[8] = value; }
    const QString& Info9() const { return m_info[9]; }
    void SetInfo9(const QString& value) { m_info[9] = value; }
    const QString& Info10() const { return m_info[10]; }
    void SetInfo10(const QString& value) { m_info[10] = value; }
    const QString& Info11() const { return m_info[11]; }
    void SetInfo11(const QString& value) { m_info[11] = value; }
    const QString& Info12() const { return m_info[12]; }
    void SetInfo12(const QString& value) { m_info[12] = value; }
    const QString& Info13() const { return m_info[13]; }
    void SetInfo13(const QString& value) { m_info[13] = value; }

    const QString& DeviceId() const { return m_deviceId; }
    void SetDeviceId(const QString& value) { m_deviceId = value; }
    const QString& StoredDeviceId() const { return m_storedDeviceId; }
    void SetStoredDeviceId(const QString& value) { m_storedDeviceId = value; }
    const QString& VendorId() const { return m_vendorId; }
    void SetVendorId(const QString& value) { m_vendorId = value; }
    int Number1() const { return m_numbers[0]; }
    void SetNumber1(int value) { m_numbers[0] = value; }
    int Number2() const { return m_numbers[1]; }
    void SetNumber2(int value) { m_numbers[1] = value; }
    int Number3() const { return m_numbers[2]; }
    void SetNumber3(int value) { m_numbers[2] = value; }

    // The machine id of this system (/etc/machine-id, else the message bus's
    // copy); empty when neither is readable.
    static QByteArray SystemMachineId();

private:
    Sources m_sources;
    QString m_info[14]; // 1 and 3..13 used
    QString m_deviceId;
    QString m_storedDeviceId;
    QString m_vendorId;
    int m_numbers[3] = {0, 0, 0};
};

} // namespace penmark::host
