#include "app/viewmodels/Connectivity.h"

#include "platform/ui/Device.h"

#include <QNetworkInformation>

namespace penmark {

namespace {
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
    static const bool loaded = QNetworkInformation::loadDefaultBackend();
    QNetworkInformation* information = loaded ? QNetworkInformation::instance() : nullptr;
    if (!information)
        return 0;
    switch (information->reachability()) {
    case QNetworkInformation::Reachability::Online:
        return 4;
    case QNetworkInformation::Reachability::Site:
        return 3;
    case QNetworkInformation::Reachability::Local:
        return 2;
    case QNetworkInformation::Reachability::Disconnected:
        return 1;
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    return 0;
}

void Connectivity::SetNetworkAccessOverride(std::optional<int> access)
{
    accessOverride() = access;
}

bool Connectivity::IsOnline()
{
    const int access = NetworkAccess();
    return access == 4 || access == 3 || ui::Device::RuntimePlatform() == EmulatorPlatformName;
}

} // namespace penmark
