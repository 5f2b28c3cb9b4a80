#pragma once

#include "platform/core/Error.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace penmark {

// Receives the failure of a task that was started without being awaited.
// `what` names the task, `message` is the escaping error's text.
using TaskErrorHandler = std::function<void(const QString& what, const QString& message)>;

// Replaces the handler (the application routes it to its logger); an empty
// handler restores the default, which writes a qWarning line.
void SetTaskErrorHandler(TaskErrorHandler handler);

// Starts `task` without awaiting it: the task is kept alive until it finishes,
// and an error escaping it goes to the task-error handler instead of being
// dropped. Use this for every "start and do not wait" call.
void StartTask(QCoro::Task<void> task, QString what);

} // namespace penmark
