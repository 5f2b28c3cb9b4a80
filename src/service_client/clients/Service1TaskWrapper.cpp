/*
 * Takes shared hold of a client for task-based calls and closes it as a task.
 */
#include "service_client/clients/Service1TaskWrapper.h"

#include "platform/soap/SoapErrors.h"

namespace penmark {

Service1TaskWrapper::Service1TaskWrapper(std::shared_ptr<Service1Client> client)
    : service(client)
    , client(std::move(client))
{
    // The parameter is already moved from here, so the member is tested.
    if (!this->client)
        throw soap::InvalidOperationError(QStringLiteral("A task wrapper needs a client."));
}

QCoro::Task<void> Service1TaskWrapper::CloseTaskAsync()
{
    return CloseClientTask(client);
}

} // namespace penmark
