#pragma once

#include "platform/soap/EndpointAddress.h"

#include <QString>
#include <QUrl>

namespace penmark {

// The one check every service address of a request passes before a client is
// made for it: an absolute https address whose host is one of the
// deployment's trusted hosts (deployment.json, "trustedHosts"; read anew at
// every check; see DeploymentConfig::IsTrustedHost). Requests and
// server configurations come from outside, so an address that fails the
// check is refused before anything is sent: no credential, signed header or
// payload reaches another host.
class TrustedServiceAddress
{
public:
    // True when the address passes the check.
    static bool IsTrusted(const QUrl& address);

    // The endpoint of `address`; throws penmark::Error naming `service` and
    // the host when the address does not pass the check.
    static soap::EndpointAddress Require(const QString& address, const QString& service);
};

} // namespace penmark
