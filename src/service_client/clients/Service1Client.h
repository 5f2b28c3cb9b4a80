#pragma once

#include "platform/soap/BasicHttpBinding.h"
#include "platform/soap/EndpointAddress.h"
#include "service_client/clients/GeneratedClient.h"
#include "service_client/clients/IService1.h"
#include "service_client/clients/Service1Channel.h"
#include "service_client/clients/Service1CompletedEventArgs.h"

#include <QString>

#include <memory>
#include <utility>

namespace penmark {

// The client of service 1. Every operation comes in two asynchronous forms:
//   - the contract pair, BeginService1OpNN(arguments, callback, state) and
//     EndService1OpNN(result), forwarded to the channel;
//   - the event-based form, Service1OpNNAsync(arguments[, userState]), whose
//     outcome arrives through Service1OpNNCompleted (posted to this thread's
//     event loop) as a Service1OpNNCompletedEventArgs.
// Clients are made for one service call and closed after it; the system makes
// them with a binding and an address. The deployment's extra certification
// authorities are trusted beside the system's roots.
class Service1Client : public GeneratedClient<Service1Client, Service1Channel>, public IService1
{
    using Self = Service1Client;
    using Contract = IService1;

public:
    enum class Service1EndpointConfiguration : qint32 { DefaultEndpoint = 0 };

    // The built-in address over the default binding.
    Service1Client();
    explicit Service1Client(Service1EndpointConfiguration endpointConfiguration);
    Service1Client(Service1EndpointConfiguration endpointConfiguration, const QString& remoteAddress);
    Service1Client(Service1EndpointConfiguration endpointConfiguration, soap::EndpointAddress remoteAddress);
    Service1Client(std::shared_ptr<soap::BasicHttpBinding> binding, soap::EndpointAddress remoteAddress);

    PENMARK_SERVICE1_OPERATIONS(PENMARK_CLIENT_MEMBERS)

private:
    using Configured = std::pair<std::shared_ptr<soap::BasicHttpBinding>, soap::EndpointAddress>;
    explicit Service1Client(Configured endpoint);

    // For DefaultEndpoint: a fresh binding with the largest buffer and
    // message sizes (2147483647) and transport security; the built-in
    // address. Any other configuration throws InvalidOperationError.
    static std::shared_ptr<soap::BasicHttpBinding> GetBindingForEndpoint(Service1EndpointConfiguration endpointConfiguration);
    static soap::EndpointAddress GetEndpointAddress(Service1EndpointConfiguration endpointConfiguration);
    static std::shared_ptr<soap::BasicHttpBinding> GetDefaultBinding();
    static soap::EndpointAddress GetDefaultEndpointAddress();

    PENMARK_SERVICE1_OPERATIONS(PENMARK_CLIENT_ADAPTORS)
};

} // namespace penmark
