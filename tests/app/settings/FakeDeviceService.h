/*
 * Lets a test steer what the device-information service reports. The type name, both identifiers
 * and the live value are public fields, read again on each call, so a change shows at the next
 * query; the other answers are fixed literals.
 */
#pragma once

#include "app/foundation/IDeviceInfoService.h"

namespace penmark::test {

// A device-information service with values the test sets.
class FakeDeviceService : public IDeviceInfoService
{
public:
    QString TypeName = QStringLiteral("FakeDeviceService");
    // Null until the test assigns it, as is SecondId, so a test that needs an identifier sets it
    // first.
    QString Id;
    QString SecondId;
    QString Live = QStringLiteral("live-1");

    QString ServiceTypeName() const override { return TypeName; }
    QString CurrentDeviceId() const override { return Id; }
    QString ApplicationName() const override { return QStringLiteral("app-name"); }
    QString VersionText() const override { return QStringLiteral("1.2 / abi"); }
    QStringList SummaryLines() const override { return {QStringLiteral("line 1"), QStringLiteral("line 2")}; }
    QString DeviceDescription() const override { return QStringLiteral("model / system"); }
    QString DeviceModel() const override { return QStringLiteral("model"); }
    QString SystemVersion() const override { return QStringLiteral("system"); }
    QString SecondDeviceId() const override { return SecondId; }
    QString LiveValue() const override { return Live; }
};

} // namespace penmark::test
