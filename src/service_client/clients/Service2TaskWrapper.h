#pragma once

#include "service_client/clients/OperationMembers.h"
#include "service_client/clients/Service2Client.h"
#include "service_client/clients/TaskWrapperBase.h"

namespace penmark {

// Awaitable calls of service 2 over one client: Service2OpNNTaskAsync starts
// the call at once (before it returns) and its task completes with the
// operation's result, or fails with exactly the failure the call ended with
// (also a failure of the start: the task is then already faulted and nothing
// is thrown at the call). Each call starts a new request; nothing is kept
// between calls. The wrapper and every running task keep the client alive.
class Service2TaskWrapper : public TaskWrapperBase<Service2Client, IService2>
{
public:
    using TaskWrapperBase::TaskWrapperBase;

    PENMARK_SERVICE2_OPERATIONS(PENMARK_TASK_METHOD)
};

} // namespace penmark
