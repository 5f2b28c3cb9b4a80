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
    // The platform's network access: 4 Internet (also when the platform
    // cannot tell), 3 constrained (a site or the local network only), 1 none.
    static int NetworkAccess();
    // Replaces the platform's answer (tests); nullopt restores it.
    static void SetNetworkAccessOverride(std::optional<int> access);

    // The platform name (ui::Device::RuntimePlatform) of the emulator.
    static const QString EmulatorPlatformName;

    static bool IsOnline();
};

} // namespace penmark
