/*
 * Splits the closing of a client into a start in the caller and a coroutine that waits and then
 * ends it.
 */
#include "service_client/clients/ClientTasks.h"

namespace penmark {

namespace {

QCoro::Task<void> finishClose(std::shared_ptr<soap::ClientBase> client, soap::AsyncResultPtr started)
{
    co_await *started;
    client->EndClose(started);
}

} // namespace

// Not a coroutine itself, so an exception from BeginClose() goes straight to the caller.
QCoro::Task<void> CloseClientTask(std::shared_ptr<soap::ClientBase> client)
{
    soap::AsyncResultPtr started = client->BeginClose({}, {});
    return finishClose(std::move(client), std::move(started));
}

} // namespace penmark
