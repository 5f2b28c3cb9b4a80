#pragma once

namespace penmark::host {

// Registers the desktop's device services with the service lookup: the
// device-information service (filled from this system, its identifier
// settled) and owner authentication. Call once, after the application object
// exists (the device information reads the screens).
void RegisterDeviceServices();

} // namespace penmark::host
