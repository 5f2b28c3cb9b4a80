/*
 * Builds service 2 clients from a binding and an address. The constructors that take no binding
 * obtain one here, pair it with a built-in or given address, and pass the pair through the private
 * Configured constructor to GeneratedClient. The default forms run through the same two endpoint
 * functions as the explicit ones, so both get equal settings.
 */
#include "service_client/clients/Service2Client.h"

#include "deployment/ServiceOperationTexts.h"

#include <limits>

namespace penmark {

namespace {

// Every constructor computes the binding before the address (braced
// initialisers are evaluated in order).
std::pair<std::shared_ptr<soap::BasicHttpBinding>, soap::EndpointAddress>
endpoint(std::shared_ptr<soap::BasicHttpBinding> binding, const QString& address)
{
    // The binding is already made when this runs, because it is an argument of the call; only the
    // address text is still to be converted.
    return {std::move(binding), soap::EndpointAddress(address)};
}

} // namespace

Service2Client::Service2Client()
    : Service2Client(Configured{GetDefaultBinding(), GetDefaultEndpointAddress()})
{
}

Service2Client::Service2Client(Service2EndpointConfiguration endpointConfiguration)
    : Service2Client(Configured{GetBindingForEndpoint(endpointConfiguration), GetEndpointAddress(endpointConfiguration)})
{
}

Service2Client::Service2Client(Service2EndpointConfiguration endpointConfiguration, const QString& remoteAddress)
    : Service2Client(endpoint(GetBindingForEndpoint(endpointConfiguration), remoteAddress))
{
}

Service2Client::Service2Client(Service2EndpointConfiguration endpointConfiguration, soap::EndpointAddress remoteAddress)
    : Service2Client(Configured{GetBindingForEndpoint(endpointConfiguration), std::move(remoteAddress)})
{
}

// A binding given by the caller is used as it is: the sizes and transport security set in
// GetBindingForEndpoint are not applied to it.
Service2Client::Service2Client(std::shared_ptr<soap::BasicHttpBinding> binding, soap::EndpointAddress remoteAddress)
    : GeneratedClient(std::move(binding), std::move(remoteAddress))
{
}

Service2Client::Service2Client(Configured endpoint)
    : GeneratedClient(std::move(endpoint.first), std::move(endpoint.second))
{
}

// Makes a new binding on each call, so changing one client's default binding does not alter
// another's.
std::shared_ptr<soap::BasicHttpBinding> Service2Client::GetBindingForEndpoint(Service2EndpointConfiguration endpointConfiguration)
{
    // An enum class can hold numbers without a named member, such as a cast 1, so the value is
    // checked before anything is built.
    if (endpointConfiguration != Service2EndpointConfiguration::DefaultEndpoint)
        ThrowUnknownConfiguration(qint32(endpointConfiguration));
    auto binding = std::make_shared<soap::BasicHttpBinding>();
    // Both limits are set to 2147483647, the largest qint32.
    binding->MaxBufferSize = std::numeric_limits<qint32>::max();
    binding->MaxReceivedMessageSize = std::numeric_limits<qint32>::max();
    binding->SecurityMode = soap::BasicHttpSecurityMode::Transport;
    return binding;
}

soap::EndpointAddress Service2Client::GetEndpointAddress(Service2EndpointConfiguration endpointConfiguration)
{
    // The same check as for the binding, since this function can also be called on its own.
    if (endpointConfiguration != Service2EndpointConfiguration::DefaultEndpoint)
        ThrowUnknownConfiguration(qint32(endpointConfiguration));
    return soap::EndpointAddress(deployment::Service2DefaultAddress);
}

std::shared_ptr<soap::BasicHttpBinding> Service2Client::GetDefaultBinding()
{
    return GetBindingForEndpoint(Service2EndpointConfiguration::DefaultEndpoint);
}

soap::EndpointAddress Service2Client::GetDefaultEndpointAddress()
{
    return GetEndpointAddress(Service2EndpointConfiguration::DefaultEndpoint);
}

} // namespace penmark
