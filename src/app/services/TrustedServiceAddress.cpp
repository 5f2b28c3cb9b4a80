/*
 * Decides whether a service address may be used and turns an accepted one into an endpoint.
 * Require parses the text strictly, then leaves the scheme and host decision to IsTrusted, so both
 * entry points apply the same rule.
 */
#include "app/services/TrustedServiceAddress.h"

#include "deployment/DeploymentConfig.h"
#include "platform/core/Error.h"

#include <QCoreApplication>

namespace penmark {

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("TrustedServiceAddress", text);
}
} // namespace

bool TrustedServiceAddress::IsTrusted(const QUrl& address)
{
    if (!address.isValid() || address.isRelative() || address.host().isEmpty())
        return false;
    if (address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return false;
    return deployment::DeploymentConfig::Load().IsTrustedHost(address.host());
}

soap::EndpointAddress TrustedServiceAddress::Require(const QString& address, const QString& service)
{
    // Strict parsing rejects malformed text that Qt's default mode would quietly repair.
    const QUrl url(address, QUrl::StrictMode);
    // Tested here as well as in IsTrusted, so that the refusal below has a host to name.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        throw Error(tr("The address of %1 is not an absolute web address.").arg(service));
    if (!IsTrusted(url))
        throw Error(tr("The address of %1 is refused: %2 is not a trusted https host of this installation.")
                        .arg(service, url.host()));
    return soap::EndpointAddress(address);
}

} // namespace penmark
