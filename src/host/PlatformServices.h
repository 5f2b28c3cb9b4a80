#pragma once

namespace penmark::host {

// Registers the desktop platform services with the service lookup
// (penmark::ui::DependencyService): IFileService -> AppDataFiles,
// ISigningCertificateService -> SigningCertificateService, and the item
// store IItemStore -> ItemStore. Called once at start-up, before the
// application object is made.
void RegisterPlatformServices();

} // namespace penmark::host
