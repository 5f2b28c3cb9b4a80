#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

namespace penmark {

// A snapshot of the device's identity, taken from the registered
// IDeviceInfoService when constructed (a fresh one every time; nothing is
// cached). Request headers use DeviceId and Device11; the settings keys use
// DeviceId and SecondDeviceId. A missing or failing service is logged and
// leaves the snapshot incomplete (null texts); construction never throws.
class DeviceInformation
{
public:
    // The service type whose snapshot takes every text from the service.
    static constexpr QLatin1String FullServiceTypeName{"DeviceInfoRecord"};
    // Joins model and system in Device11.
    static constexpr QLatin1String Separator{" / "};

    DeviceInformation();

    const QString& Device1() const { return m_device1; }
    void SetDevice1(const QString& value) { m_device1 = value; }
    const QString& DeviceId() const { return m_deviceId; }
    void SetDeviceId(const QString& value) { m_deviceId = value; }
    const QString& Device3() const { return m_device3; }
    void SetDevice3(const QString& value) { m_device3 = value; }
    const QString& Device4() const { return m_device4; }
    void SetDevice4(const QString& value) { m_device4 = value; }
    const QString& Device5() const { return m_device5; }
    void SetDevice5(const QString& value) { m_device5 = value; }
    const QString& Device6() const { return m_device6; }
    void SetDevice6(const QString& value) { m_device6 = value; }
    const QString& Device7() const { return m_device7; }
    void SetDevice7(const QString& value) { m_device7 = value; }
    const QString& Device8() const { return m_device8; }
    void SetDevice8(const QString& value) { m_device8 = value; }
    const QString& Device9() const { return m_device9; }
    void SetDevice9(const QString& value) { m_device9 = value; }
    const QString& Device10() const { return m_device10; }
    void SetDevice10(const QString& value) { m_device10 = value; }
    const QString& Device11() const { return m_device11; }
    void SetDevice11(const QString& value) { m_device11 = value; }
    const QString& Device12() const { return m_device12; }
    void SetDevice12(const QString& value) { m_device12 = value; }
    const QString& Device13() const { return m_device13; }
    void SetDevice13(const QString& value) { m_device13 = value; }
    const QString& Device16() const { return m_device16; }
    void SetDevice16(const QString& value) { m_device16 = value; }
    const QString& Device17() const { return m_device17; }
    void SetDevice17(const QString& value) { m_device17 = value; }

    const QString& SecondDeviceId() const { return m_secondDeviceId; }
    // Asks the device service afresh; throws penmark::Error without one.
    QString LiveValue() const;
    const QStringList& SummaryLines() const { return m_summaryLines; }
    // Hands over the summary lines and empties them.
    QStringList TakeSummaryLines();

    int DeviceNumber1() const { return 0; }
    int DeviceNumber2() const { return 0; }
    int DeviceNumber3() const { return 0; }

private:
    QString m_device1;
    QString m_deviceId;
    QString m_device3;
    QString m_device4;
    QString m_device5;
    QString m_device6;
    QString m_device7;
    QString m_device8;
    QString m_device9;
    QString m_device10;
    QString m_device11;
    QString m_device12;
    QString m_device13;
    QString m_device16;
    QString m_device17;
    QString m_secondDeviceId;
    QStringList m_summaryLines;
};

} // namespace penmark
