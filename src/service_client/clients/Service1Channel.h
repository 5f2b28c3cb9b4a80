#pragma once

#include "platform/soap/ChannelBase.h"
#include "platform/soap/ServiceDescription.h"
#include "service_client/clients/IService1.h"

namespace penmark {

class Service1Client;

// The typed channel of Service1Client: each Begin packs the operation's
// arguments into an array and starts the invocation under the operation's
// name; each End finishes it under the same name and converts the result to
// the operation's type (a null boolean or integer is a failure, never false
// or 0). Catches nothing: every failure reaches the caller unchanged.
class Service1Channel : public soap::ChannelBase, public IService1
{
public:
    explicit Service1Channel(Service1Client& client);

    // Service 1 as its messages carry it: namespace, operations, contracts.
    static const soap::ServiceDescription& Description();

    PENMARK_SERVICE1_OPERATIONS(PENMARK_CHANNEL_MEMBERS)
};

} // namespace penmark
