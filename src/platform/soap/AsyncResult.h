#pragma once

#include "platform/soap/SoapValue.h"

#include <QVariant>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace penmark::soap {

class AsyncResult;
using AsyncResultPtr = std::shared_ptr<AsyncResult>;
// Called once when an operation started by a Begin method completes, on the
// thread of the client that runs it. A failure escaping it is logged (it
// cannot reach the network code that completed the operation).
using AsyncCallback = std::function<void(const AsyncResultPtr& result)>;

// The handle of one started operation (the result of a Begin method). The
// stack completes it once, with a value or a failure; then, from the event
// loop of the thread that completed it (never from inside the network code,
// so that a callback or a resumed coroutine may let the client go), the
// callback given to Begin runs and every awaiting coroutine resumes. The End
// method takes the outcome exactly once. A handle belongs to the thread of
// the client that made it.
//
//     auto started = client.BeginService1Op10(text, {}, {});
//     co_await *started;                         // or: in the callback
//     QString answer = client.EndService1Op10(started);
class AsyncResult : public std::enable_shared_from_this<AsyncResult>
{
public:
    AsyncResult(AsyncCallback callback, QVariant asyncState);
    virtual ~AsyncResult();
    AsyncResult(const AsyncResult&) = delete;
    AsyncResult& operator=(const AsyncResult&) = delete;

    const QVariant& AsyncState() const { return m_asyncState; }
    bool IsCompleted() const { return m_completed; }
    // True when the operation completed before Begin returned.
    bool CompletedSynchronously() const { return m_completedSynchronously; }

    // Completion by the stack. The first one counts; later ones are ignored.
    void Complete(SoapValue value, bool synchronously = false);
    void Fail(std::exception_ptr error, bool synchronously = false);

    // The outcome for the End method: the value, or the failure rethrown
    // unchanged. Throws InvalidOperationError when the operation has not
    // completed yet or its outcome was already taken.
    SoapValue TakeOutcome();

    // Awaiting a handle suspends until it completes (at once when it has).
    struct Awaiter
    {
        AsyncResultPtr result;
        bool await_ready() const noexcept { return result->IsCompleted(); }
        void await_suspend(std::coroutine_handle<> waiting) const
        {
            result->m_waiting.push_back(waiting);
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() { return Awaiter{shared_from_this()}; }

private:
    void finish(bool synchronously);
    void notify();

    AsyncCallback m_callback;
    QVariant m_asyncState;
    bool m_completed = false;
    bool m_completedSynchronously = false;
    bool m_taken = false;
    SoapValue m_value;
    std::exception_ptr m_error;
    std::vector<std::coroutine_handle<>> m_waiting;
};

} // namespace penmark::soap
