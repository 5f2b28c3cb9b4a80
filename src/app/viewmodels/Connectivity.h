#pragma once

#include <QString>

#include <optional>

namespace penmark {

// Whether the device can reach the services, as the items list and its page
// decide it: the network access is Internet (4) or constrained Internet (3),
// or the platform is the emulator, which counts as online whatever its
// network says.
class Connectivity
{
public:
    // The platform's network access: 4 Internet, 3 constrained Internet
    // (a site or a captive network), 2 local only, 1 none, 0 unknown.
    static int NetworkAccess();
    // Replaces the platform's answer (tests); nullopt restores it.
    static void SetNetworkAccessOverride(std::optional<int> access);

    // The platform name (ui::Device::RuntimePlatform) of the emulator.
    static const QString EmulatorPlatformName;

    static bool IsOnline();
};

} // namespace penmark
