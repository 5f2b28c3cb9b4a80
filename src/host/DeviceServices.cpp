/*
 * Builds one device record, fills it and settles its identifier before registering it, so that
 * lookups get a complete record; owner authentication is registered by its type alone.
 */
#include "host/DeviceServices.h"

#include "app/foundation/IDeviceInfoService.h"
#include "app/foundation/ILocalAuthentication.h"
#include "host/DeviceInfoRecord.h"
#include "host/LocalAuthentication.h"
#include "platform/ui/DependencyService.h"

namespace penmark::host {

void RegisterDeviceServices()
{
    auto record = std::make_shared<DeviceInfoRecord>();
    record->FillFromPlatform();
    record->ResolveDeviceId();
    ui::DependencyService::Register<IDeviceInfoService>(std::move(record));
    ui::DependencyService::Register<ILocalAuthentication, LocalAuthentication>();
}

} // namespace penmark::host
