/*
 * Resolves each way of making a service 1 client to one binding and one address, which then go to
 * the base class. Constructors that take a configuration derive the binding from it, and the
 * address too unless the caller gives one; the default constructor uses DefaultEndpoint for both.
 * Any other configuration value goes to ThrowUnknownConfiguration before the base class is built.
 */
#include "service_client/clients/Service1Client.h"

#include "deployment/ServiceOperationTexts.h"

#include <limits>

namespace penmark {

namespace {

// Every constructor computes the binding before the address (braced
// initialisers are evaluated in order).
std::pair<std::shared_ptr<soap::BasicHttpBinding>, soap::EndpointAddress>
endpoint(std::shared_ptr<soap::BasicHttpBinding> binding, const QString& address)
{
    return {std::move(binding), soap::EndpointAddress(address)};
}

} // namespace

Service1Client::Service1Client()
    : Service1Client(Configured{GetDefaultBinding(), GetDefaultEndpointAddress()})
{
}

Service1Client::Service1Client(Service1EndpointConfiguration endpointConfiguration)
    : Service1Client(Configured{GetBindingForEndpoint(endpointConfiguration), GetEndpointAddress(endpointConfiguration)})
{
}

// The text becomes an EndpointAddress inside endpoint(), after its binding argument has been
// computed, so an unknown configuration is reported before the address is looked at.
Service1Client::Service1Client(Service1EndpointConfiguration endpointConfiguration, const QString& remoteAddress)
    : Service1Client(endpoint(GetBindingForEndpoint(endpointConfiguration), remoteAddress))
{
}

Service1Client::Service1Client(Service1EndpointConfiguration endpointConfiguration, soap::EndpointAddress remoteAddress)
    : Service1Client(Configured{GetBindingForEndpoint(endpointConfiguration), std::move(remoteAddress)})
{
}

Service1Client::Service1Client(std::shared_ptr<soap::BasicHttpBinding> binding, soap::EndpointAddress remoteAddress)
    : GeneratedClient(std::move(binding), std::move(remoteAddress))
{
}

Service1Client::Service1Client(Configured endpoint)
    : GeneratedClient(std::move(endpoint.first), std::move(endpoint.second))
{
}

std::shared_ptr<soap::BasicHttpBinding> Service1Client::GetBindingForEndpoint(Service1EndpointConfiguration endpointConfiguration)
{
    if (endpointConfiguration != Service1EndpointConfiguration::DefaultEndpoint)
        ThrowUnknownConfiguration(qint32(endpointConfiguration));
    // A new binding for every call, so changing one client's binding leaves the others alone.
    auto binding = std::make_shared<soap::BasicHttpBinding>();
    // Both limits are set to 2147483647, the largest qint32.
    binding->MaxBufferSize = std::numeric_limits<qint32>::max();
    binding->MaxReceivedMessageSize = std::numeric_limits<qint32>::max();
    binding->SecurityMode = soap::BasicHttpSecurityMode::Transport;
    return binding;
}

soap::EndpointAddress Service1Client::GetEndpointAddress(Service1EndpointConfiguration endpointConfiguration)
{
    // Checked here again, since this method does not depend on GetBindingForEndpoint having run
    // first.
    if (endpointConfiguration != Service1EndpointConfiguration::DefaultEndpoint)
        ThrowUnknownConfiguration(qint32(endpointConfiguration));
    return soap::EndpointAddress(deployment::Service1DefaultAddress);
}

std::shared_ptr<soap::BasicHttpBinding> Service1Client::GetDefaultBinding()
{
    return GetBindingForEndpoint(Service1EndpointConfiguration::DefaultEndpoint);
}

soap::EndpointAddress Service1Client::GetDefaultEndpointAddress()
{
    return GetEndpointAddress(Service1EndpointConfiguration::DefaultEndpoint);
}

} // namespace penmark
