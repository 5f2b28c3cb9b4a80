#pragma once

#include "platform/soap/SoapErrors.h"
#include "service_client/clients/ClientTasks.h"

#include <QCoroTask>

#include <memory>

namespace penmark {

// What both task wrappers hold: the one client they wrap, as its service
// contract (`service`, through which the task methods call) and as the
// client (`client`, which CloseTaskAsync closes).
template<class TClient, class TContract>
class TaskWrapperBase
{
public:
    explicit TaskWrapperBase(std::shared_ptr<TClient> wrapped)
        : service(wrapped)
        , client(std::move(wrapped))
    {
        if (!client)
            throw soap::InvalidOperationError(QStringLiteral("A task wrapper needs a client."));
    }

    // Starts the close at once (a failure to start it is thrown here); the
    // task completes when the client is closed. An unawaited task still
    // closes the client.
    QCoro::Task<void> CloseTaskAsync() { return CloseClientTask(client); }

protected:
    using Contract = TContract;

    std::shared_ptr<TContract> service;
    std::shared_ptr<TClient> client;
};

} // namespace penmark
