#include "host/PlatformServices.h"

#include "app/foundation/CryptoService.h"
#include "app/foundation/IFileService.h"
#include "app/services/ItemStore.h"
#include "app/signing/ISigningCertificateService.h"
#include "host/AppDataFiles.h"
#include "host/SigningCertificateService.h"
#include "platform/ui/DependencyService.h"

namespace penmark::host {

void RegisterPlatformServices()
{
    ui::DependencyService::Register<IFileService, AppDataFiles>();
    ui::DependencyService::Register<ISigningCertificateService, SigningCertificateService>();
    // The application's in-memory item store.
    ui::DependencyService::Register<IItemStore, ItemStore>();
    // Protected texts written under an earlier device identifier are opened
    // with the candidates the file service knows.
    CryptoService::SetDeviceIdCandidatesSource([]() -> std::optional<QStringList> {
        if (const auto files = ui::DependencyService::Get<IFileService>())
            return files->GetDeviceIdCandidates();
        return std::nullopt;
    });
}

} // namespace penmark::host
