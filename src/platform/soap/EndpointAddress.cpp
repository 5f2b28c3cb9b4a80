/*
 * Parses the address strictly and throws unless it is valid, has a scheme and names a host;
 * messages quote at most 200 characters.
 */
#include "platform/soap/EndpointAddress.h"

#include "platform/core/Error.h"

namespace penmark::soap {

EndpointAddress::EndpointAddress(const QString& uri)
    : m_uri(uri, QUrl::StrictMode)
{
    if (!m_uri.isValid() || m_uri.isRelative() || m_uri.host().isEmpty())
        throw Error(QStringLiteral("The service address \"%1\" is not an absolute address.").arg(uri.left(200)));
}

} // namespace penmark::soap
