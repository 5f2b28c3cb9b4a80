#include "app/foundation/TaskRunner.h"

#include "platform/core/Error.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <memory>

namespace penmark {

namespace {

QCoro::Task<void> runAndQuit(QCoro::Task<void> task, QEventLoop* loop, bool* done, std::exception_ptr* error)
{
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}

QCoro::Task<void> callOnce(std::function<QCoro::Task<void>()> function)
{
    co_await function();
}

} // namespace

WaitEvent& TaskRunner::RunCompleted()
{
    static WaitEvent event;
    return event;
}

void TaskRunner::RequireWorkerThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        throw Error(QStringLiteral("RunSync would block the main thread; await the task instead."));
}

void TaskRunner::RunOnThread(const std::function<QCoro::Task<void>()>& start)
{
    // The task runs on a thread of its own with an event loop, so timers,
    // sockets and replies it creates work; the caller only waits for the end.
    std::exception_ptr error;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        QEventLoop loop;
        bool done = false;
        auto runner = runAndQuit(start(), &loop, &done, &error);
        if (!done)
            loop.exec();
    }));
    thread->start();
    thread->wait();
    if (error)
        std::rethrow_exception(error);
}

void TaskRunner::RunSync(const std::function<QCoro::Task<void>()>& function)
{
    CompletionSignal signal;
    RequireWorkerThread();
    RunOnThread([&] { return callOnce(function); });
}

} // namespace penmark
