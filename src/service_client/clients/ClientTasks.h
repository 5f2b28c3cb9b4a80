#pragma once

#include "platform/soap/ClientBase.h"

#include <QCoroTask>

#include <memory>

namespace penmark {

// Starts closing the client at once (a failure to start is thrown here, at
// the call) and returns the task of the close, which completes when the
// client is closed or fails with the close's failure. The close goes on when
// the task is never awaited; the task keeps the client alive until then.
QCoro::Task<void> CloseClientTask(std::shared_ptr<soap::ClientBase> client);

} // namespace penmark
