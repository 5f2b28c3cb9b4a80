/*
 * Wraps one shared service 2 client for awaitable use and rejects a null one at construction.
 */
#include "service_client/clients/Service2TaskWrapper.h"

#include "platform/soap/SoapErrors.h"

namespace penmark {

Service2TaskWrapper::Service2TaskWrapper(std::shared_ptr<Service2Client> client)
    : service(client)
    , client(std::move(client))
{
    // The parameter of the same name has been moved from, so the member must be tested.
    if (!this->client)
        throw soap::InvalidOperationError(QStringLiteral("A task wrapper needs a client."));
}

QCoro::Task<void> Service2TaskWrapper::CloseTaskAsync()
{
    return CloseClientTask(client);
}

} // namespace penmark
