#pragma once

#include <QString>
#include <QStringList>

namespace penmark {

// The platform's device-information service, found through
// penmark::ui::DependencyService. DeviceInformation takes its snapshots from it.
class IDeviceInfoService
{
public:
    virtual ~IDeviceInfoService() = default;

    // The name of the implementing type. A service whose name equals
    // DeviceInformation::FullServiceTypeName supplies the description texts
    // and the second identifier itself; for any other the snapshot takes them
    // from the general system information.
    virtual QString ServiceTypeName() const = 0;

    // The settled device identifier (an earlier stored one wins over the
    // machine-derived one).
    virtual QString CurrentDeviceId() const = 0;
    virtual QString ApplicationName() const = 0;
    // Version and build of the application, joined.
    virtual QString VersionText() const = 0;
    // Short label-and-value lines for the user.
    virtual QStringList SummaryLines() const = 0;
    // Model and system joined with DeviceInformation::Separator.
    virtual QString DeviceDescription() const = 0;
    virtual QString DeviceModel() const = 0;
    virtual QString SystemVersion() const = 0;
    // The identifier derived from this machine alone (salt of the settings
    // write key).
    virtual QString SecondDeviceId() const = 0;
    // A value read afresh on every call (the current screen size).
    virtual QString LiveValue() const = 0;
};

} // namespace penmark
