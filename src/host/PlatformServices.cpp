#include "host/PlatformServices.h"

#include "app/foundation/IFileService.h"
#include "host/AppDataFiles.h"
#include "platform/ui/DependencyService.h"

namespace penmark::host {

void RegisterPlatformServices()
{
    ui::DependencyService::Register<IFileService, AppDataFiles>();
}

} // namespace penmark::host
