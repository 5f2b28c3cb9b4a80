/*
 * Reduces Qt's reachability to the levels 4, 3 and 1, unless an override is set, and derives the
 * online answer from that level and the platform name.
 */
#include "app/viewmodels/Connectivity.h"

#include "platform/ui/Device.h"

#include <QNetworkInformation>

namespace penmark {

namespace {
// Built on first use, so it is ready even for a caller that runs during static initialization.
std::optional<int>& accessOverride()
{
    static std::optional<int> value;
    return value;
}
} // namespace

const QString Connectivity::EmulatorPlatformName = QStringLiteral("Virtual");

int Connectivity::NetworkAccess()
{
    if (accessOverride())
        return *accessOverride();
    // Loading is tried once per process; a failed attempt is not repeated.
    static const bool loaded = QNetworkInformation::loadDefaultBackend();
    QNetworkInformation* information = loaded ? QNetworkInformation::instance() : nullptr;
    // Without a backend, or when it cannot tell, the network counts as
    // reachable: the requests themselves report when it is not.
    if (!information)
        return 4;
    switch (information->reachability()) {
    case QNetworkInformation::Reachability::Online:
        return 4;
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Local:
        return 3;
    case QNetworkInformation::Reachability::Disconnected:
        return 1;
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    return 4;
}

void Connectivity::SetNetworkAccessOverride(std::optional<int> access)
{
    accessOverride() = access;
}

bool Connectivity::IsOnline()
{
    const int access = NetworkAccess();
    // An override of 1 makes this false on a device, yet it stays true on the emulator.
    return access == 4 || access == 3 || ui::Device::RuntimePlatform() == EmulatorPlatformName;
}

} // namespace penmark
