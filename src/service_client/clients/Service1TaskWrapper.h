#pragma once

#include "service_client/clients/ClientTasks.h"
#include "service_client/clients/OperationMembers.h"
#include "service_client/clients/Service1Client.h"

#include <QCoroTask>

#include <memory>

namespace penmark {

// Awaitable calls of service 1 over one client: Service1OpNNTaskAsync starts
// the call at once (before it returns) and its task completes with the
// operation's result, or fails with exactly the failure the call ended with
// (also a failure of the start: the task is then already faulted and nothing
// is thrown at the call). Each call starts a new request; nothing is kept
// between calls. The wrapper and every running task keep the client alive.
class Service1TaskWrapper
{
    using Contract = IService1;

public:
    explicit Service1TaskWrapper(std::shared_ptr<Service1Client> client);

    PENMARK_SERVICE1_OPERATIONS(PENMARK_TASK_METHOD)

    // Starts the close at once (a failure to start it is thrown here); the
    // task completes when the client is closed. An unawaited task still
    // closes the client.
    QCoro::Task<void> CloseTaskAsync();

private:
    std::shared_ptr<IService1> service;
    std::shared_ptr<Service1Client> client;
};

} // namespace penmark
