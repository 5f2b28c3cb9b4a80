#pragma once

#include "service_client/clients/ClientTasks.h"
#include "service_client/clients/OperationMembers.h"
#include "service_client/clients/Service2Client.h"

#include <QCoroTask>

#include <memory>

namespace penmark {

// Awaitable calls of service 2 over one client: Service2OpNNTaskAsync starts
// the call at once (before it returns) and its task completes with the
// operation's result, or fails with exactly the failure the call ended with
// (also a failure of the start: the task is then already faulted and nothing
// is thrown at the call). Each call starts a new request; nothing is kept
// between calls. The wrapper and every running task keep the client alive.
class Service2TaskWrapper
{
    using Contract = IService2;

public:
    explicit Service2TaskWrapper(std::shared_ptr<Service2Client> client);

    PENMARK_SERVICE2_OPERATIONS(PENMARK_TASK_METHOD)

    // Starts the close at once (a failure to start it is thrown here); the
    // task completes when the client is closed. An unawaited task still
    // closes the client.
    QCoro::Task<void> CloseTaskAsync();

private:
    std::shared_ptr<IService2> service;
    std::shared_ptr<Service2Client> client;
};

} // namespace penmark
