#pragma once

#include "platform/soap/AsyncResult.h"
#include "service_client/clients/OperationMembers.h"
#include "service_client/clients/Service2Operations.h"

#include <QVariant>

namespace penmark {

// The contract of service 2: the asynchronous pair of every operation, in
// contract order (no synchronous form). Begin starts the call and returns
// its handle; End takes its result or throws its failure.
class IService2
{
public:
    virtual ~IService2() = default;

    PENMARK_SERVICE2_OPERATIONS(PENMARK_CONTRACT_MEMBERS)
};

} // namespace penmark
