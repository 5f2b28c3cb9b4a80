#pragma once

#include "platform/soap/AsyncResult.h"
#include "service_client/clients/OperationMembers.h"
#include "service_client/clients/Service1Operations.h"

#include <QVariant>

namespace penmark {

// The contract of service 1: the asynchronous pair of every operation, in
// contract order (no synchronous form). Begin starts the call and returns
// its handle; End takes its result or throws its failure.
class IService1
{
public:
    virtual ~IService1() = default;

    PENMARK_SERVICE1_OPERATIONS(PENMARK_CONTRACT_MEMBERS)
};

} // namespace penmark
