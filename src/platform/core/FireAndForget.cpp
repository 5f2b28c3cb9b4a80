#include "platform/core/FireAndForget.h"

#include <QDebug>

namespace penmark {

namespace {

TaskErrorHandler& handlerSlot()
{
    static TaskErrorHandler handler;
    return handler;
}

void report(const QString& what, const QString& message)
{
    if (const auto& handler = handlerSlot())
        handler(what, message);
    else
        qWarning().noquote() << "Task" << what << "failed:" << message;
}

// The returned task is dropped at once; QCoro then frees the frame when the
// coroutine finishes, and the frame owns the awaited task until then.
QCoro::Task<void> guard(QCoro::Task<void> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        report(what, ErrorText(error));
    } catch (...) {
        report(what, QStringLiteral("unknown error"));
    }
}

} // namespace

void SetTaskErrorHandler(TaskErrorHandler handler)
{
    handlerSlot() = std::move(handler);
}

void StartTask(QCoro::Task<void> task, QString what)
{
    guard(std::move(task), std::move(what));
}

} // namespace penmark
