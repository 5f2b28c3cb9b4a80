#pragma once

#include "platform/soap/BasicHttpBinding.h"
#include "platform/soap/EndpointAddress.h"
#include "service_client/clients/GeneratedClient.h"
#include "service_client/clients/IService2.h"
#include "service_client/clients/Service2Channel.h"
#include "service_client/clients/Service2CompletedEventArgs.h"

#include <QString>

#include <memory>
#include <utility>

namespace penmark {

// The client of service 2. Every operation comes in two asynchronous forms:
//   - the contract pair, BeginService2OpNN(arguments, callback, state) and
//     EndService2OpNN(result), forwarded to the channel;
//   - the event-based form, Service2OpNNAsync(arguments[, userState]), whose
//     outcome arrives through Service2OpNNCompleted (posted to this thread's
//     event loop) as a Service2OpNNCompletedEventArgs.
// Clients are made for one service call and closed after it; the system makes
// them with a binding and an address. The deployment's extra certification
// authorities are trusted beside the system's roots.
class Service2Client : public GeneratedClient<Service2Client, Service2Channel>, public IService2
{
    using Self = Service2Client;
    using Contract = IService2;

public:
    enum class Service2EndpointConfiguration : qint32 { DefaultEndpoint = 0 };

    // The built-in address over the default binding.
    Service2Client();
    explicit Service2Client(Service2EndpointConfiguration endpointConfiguration);
    Service2Client(Service2EndpointConfiguration endpointConfiguration, const QString& remoteAddress);
    Service2Client(Service2EndpointConfiguration endpointConfiguration, soap::EndpointAddress remoteAddress);
    Service2Client(std::shared_ptr<soap::BasicHttpBinding> binding, soap::EndpointAddress remoteAddress);

    PENMARK_SERVICE2_OPERATIONS(PENMARK_CLIENT_MEMBERS)

private:
    using Configured = std::pair<std::shared_ptr<soap::BasicHttpBinding>, soap::EndpointAddress>;
    explicit Service2Client(Configured endpoint);

    // For DefaultEndpoint: a fresh binding with the largest buffer and
    // message sizes (2147483647) and transport security; the built-in
    // address. Any other configuration throws InvalidOperationError.
    static std::shared_ptr<soap::BasicHttpBinding> GetBindingForEndpoint(Service2EndpointConfiguration endpointConfiguration);
    static soap::EndpointAddress GetEndpointAddress(Service2EndpointConfiguration endpointConfiguration);
    static std::shared_ptr<soap::BasicHttpBinding> GetDefaultBinding();
    static soap::EndpointAddress GetDefaultEndpointAddress();

    PENMARK_SERVICE2_OPERATIONS(PENMARK_CLIENT_ADAPTORS)
};

} // namespace penmark
