#pragma once

#include "deployment/ServiceOperationTexts.h"
#include "service_client/clients/ServiceClientBase.h"
#include "service_client/clients/IService2.h"
#include "service_client/clients/Service2Channel.h"
#include "service_client/clients/Service2CompletedEventArgs.h"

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
class Service2Client : public ServiceClientBase<Service2Client, Service2Channel>, public IService2
{
    using Self = Service2Client;
    using Contract = IService2;

public:
    using Service2EndpointConfiguration = EndpointConfiguration;
    // The built-in service address (of the default constructors).
    static constexpr QLatin1String DefaultAddress = deployment::Service2DefaultAddress;

    // (), (configuration), (configuration, address text),
    // (configuration, address), (binding, address).
    using ServiceClientBase::ServiceClientBase;

    PENMARK_SERVICE2_OPERATIONS(PENMARK_CLIENT_MEMBERS)

private:
    PENMARK_SERVICE2_OPERATIONS(PENMARK_CLIENT_ADAPTORS)
};

} // namespace penmark
