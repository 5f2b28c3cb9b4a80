#pragma once

#include "app/foundation/WaitEvent.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace penmark {

// Runs an asynchronous operation to completion from synchronous code on a
// WORKER thread: the task runs on a thread of its own with an event loop, and
// the calling thread is blocked until it has finished. The task must not need
// the main thread to finish. Pages and other
// main-thread code await the task instead; RunSync on the main thread throws
// penmark::Error without running anything.
//
// The function is called exactly once. RunCompleted is set when RunSync ends,
// on every path: after a result, after a failure (which is then rethrown to
// the caller) and after a refusal. Callers Reset it before they start work.
class TaskRunner
{
public:
    static WaitEvent& RunCompleted();

    template<typename T>
    static T RunSync(const std::function<QCoro::Task<T>()>& function)
    {
        CompletionSignal signal;
        RequireWorkerThread();
        std::optional<T> result;
        RunOnThread([&] { return capture<T>(function, &result); });
        return std::move(*result);
    }

    static void RunSync(const std::function<QCoro::Task<void>()>& function);

private:
    struct CompletionSignal
    {
        ~CompletionSignal() { RunCompleted().Set(); }
    };

    template<typename T>
    static QCoro::Task<void> capture(std::function<QCoro::Task<T>()> function, std::optional<T>* result)
    {
        result->emplace(co_await function());
    }

    static void RequireWorkerThread();
    // Starts the task made by `start` on a new thread with its own event loop
    // and waits until it has finished; rethrows its failure.
    static void RunOnThread(const std::function<QCoro::Task<void>()>& start);
};

} // namespace penmark
