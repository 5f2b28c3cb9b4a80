#pragma once

#include "deployment/ServiceOperationTexts.h"
#include "service_client/clients/ServiceClientBase.h"
#include "service_client/clients/IService1.h"
#include "service_client/clients/Service1Channel.h"
#include "service_client/clients/Service1CompletedEventArgs.h"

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
class Service1Client : public ServiceClientBase<Service1Client, Service1Channel>, public IService1
{
    using Self = Service1Client;
    using Contract = IService1;

public:
    using Service1EndpointConfiguration = EndpointConfiguration;
    // The built-in service address (of the default constructors).
    static constexpr QLatin1String DefaultAddress = deployment::Service1DefaultAddress;

    // (), (configuration), (configuration, address text),
    // (configuration, address), (binding, address).
    using ServiceClientBase::ServiceClientBase;

    PENMARK_SERVICE1_OPERATIONS(PENMARK_CLIENT_MEMBERS)

private:
    PENMARK_SERVICE1_OPERATIONS(PENMARK_CLIENT_ADAPTORS)
};

} // namespace penmark
