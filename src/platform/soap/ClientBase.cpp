/*
 * Runs the life of a service client and the event-based form of its calls. The channel asks
 * EnsureOpenForCall before it starts a call and reports back through CallEnded, which lets a
 * waiting close finish once nothing is in flight. A close thus ends in one of three ways: the last
 * call ends, the timer runs out, or Abort cuts it short; m_closing holds its handle until one of
 * them takes it. No path leads back from Closed. InvokeAsync chains begin, end and the completed
 * callback, and drops the chain when m_alive has expired.
 */
#include "platform/soap/ClientBase.h"

#include "platform/core/Error.h"
#include "platform/soap/SoapErrors.h"

#include <algorithm>
#include <limits>

namespace penmark::soap {

namespace {

[[noreturn]] void throwClosed()
{
    throw CommunicationObjectError(QStringLiteral("The client is closed; a new client is needed for another call."));
}

// The callback still runs later from the event loop, not inside this function, although the handle
// is already completed when the caller gets it.
AsyncResultPtr completedAtOnce(AsyncCallback callback, QVariant state)
{
    auto result = std::make_shared<AsyncResult>(std::move(callback), std::move(state));
    result->Complete(std::monostate(), true);
    return result;
}

} // namespace

ClientBase::ClientBase(std::shared_ptr<BasicHttpBinding> binding, EndpointAddress address)
    : m_binding(std::move(binding))
    , m_endpoint(std::move(address))
{
    if (!m_binding)
        throw InvalidOperationError(QStringLiteral("A client needs a binding."));
    m_closeTimer.setSingleShot(true);
}

ClientBase::~ClientBase()
{
    // Expires first, so that completions of the calls aborted below find the client gone and do
    // not run their end half on it.
    m_alive.reset();
    if (m_channel) {
        m_channel->AbortCalls(std::make_exception_ptr(
            CommunicationObjectError(QStringLiteral("The client was destroyed before the service answered."))));
    }
}

ChannelBase& ClientBase::InnerChannel()
{
    // Made here and not in the constructor, where a call to the virtual CreateChannel could not
    // reach the derived class.
    if (!m_channel)
        m_channel = CreateChannel();
    return *m_channel;
}

AsyncResultPtr ClientBase::BeginOpen(AsyncCallback callback, QVariant state)
{
    if (m_state == CommunicationState::Closing || m_state == CommunicationState::Closed)
        throwClosed();
    // A client that was opened by its first call is refused here as well.
    if (m_state != CommunicationState::Created)
        throw CommunicationObjectError(QStringLiteral("The client is already open."));
    m_state = CommunicationState::Opened;
    return completedAtOnce(std::move(callback), std::move(state));
}

void ClientBase::EndOpen(const AsyncResultPtr& result)
{
    if (!result)
        throw InvalidOperationError(QStringLiteral("No open to end."));
    result->TakeOutcome();
}

AsyncResultPtr ClientBase::BeginClose(AsyncCallback callback, QVariant state)
{
    if (m_state == CommunicationState::Closing)
        throw CommunicationObjectError(QStringLiteral("The client is already closing."));
    // Closing a closed client again succeeds, so a close after Abort does no harm.
    if (m_state == CommunicationState::Closed)
        return completedAtOnce(std::move(callback), std::move(state));
    if (!m_channel || m_channel->CallsInFlight() == 0) {
        m_state = CommunicationState::Closed;
        return completedAtOnce(std::move(callback), std::move(state));
    }
    m_state = CommunicationState::Closing;
    m_closing = std::make_shared<AsyncResult>(std::move(callback), std::move(state));
    const std::chrono::milliseconds timeout = m_binding->CloseTimeout;
    // Connected at most once per client, since the state never returns from Closing to one that
    // gets this far.
    m_closeTimer.callOnTimeout(&m_context, [this, timeout] {
        // Taken out before the abort: if an aborted call reaches CallEnded, finishClose finds no
        // handle and cannot report success for a close that timed out.
        const AsyncResultPtr closing = std::move(m_closing);
        m_channel->AbortCalls(std::make_exception_ptr(
            CommunicationObjectError(QStringLiteral("The client was closed before the service answered."))));
        m_state = CommunicationState::Closed;
        closing->Fail(std::make_exception_ptr(
            HttpError(0, QStringLiteral("The client did not close within %1 ms; its calls in flight were aborted.")
                             .arg(timeout.count()))));
    });
    // A QTimer interval is an int. The default of one minute gives 60000; 30 days would be
    // 2592000000 ms and is cut to 2147483647, and a negative time-out becomes 0.
    m_closeTimer.start(int(std::clamp<qint64>(timeout.count(), 0, std::numeric_limits<int>::max())));
    return m_closing;
}

void ClientBase::EndClose(const AsyncResultPtr& result)
{
    if (!result)
        throw InvalidOperationError(QStringLiteral("No close to end."));
    result->TakeOutcome();
}

void ClientBase::Abort()
{
    if (m_channel) {
        m_channel->AbortCalls(std::make_exception_ptr(
            CommunicationObjectError(QStringLiteral("The client was aborted before the service answered."))));
    }
    m_state = CommunicationState::Closed;
    // Completes a close that was still waiting, as a success; without one, or if CallEnded already
    // did so, it only stops the timer.
    finishClose();
}

void ClientBase::InvokeAsync(BeginOperationDelegate begin, ObjectArray inValues, EndOperationDelegate end,
                             SendOrPostCallback completed, QVariant userState)
{
    const std::weak_ptr<int> alive = m_alive;
    // Both the success and the failure path report through here. The event is queued on m_context,
    // and Qt discards it if that object is destroyed first, so completed does not run for a client
    // that is gone.
    const auto post = [this, completed, alive](ObjectArray results, std::exception_ptr error, QVariant state) {
        if (alive.expired())
            return;
        // Delivered from this thread's event loop, after InvokeAsync returned.
        QMetaObject::invokeMethod(
            &m_context,
            [completed, args = InvokeAsyncCompletedEventArgs(std::move(results), std::move(error), false,
                                                             std::move(state))] { completed(args); },
            Qt::QueuedConnection);
    };
    // The liveness check comes before end, which may use the client; the operation may complete
    // after the client was destroyed.
    AsyncCallback onEnded = [post, end, alive](const AsyncResultPtr& result) {
        if (alive.expired())
            return;
        ObjectArray results;
        std::exception_ptr error;
        try {
            results = end(result);
        } catch (...) {
            error = std::current_exception();
        }
        post(std::move(results), std::move(error), result->AsyncState());
    };
    try {
        begin(inValues, std::move(onEnded), userState);
    } catch (...) {
        // A begin that throws, for example on a closed client, is reported like a failed call:
        // null results, the exception and the caller's state.
        post(nullptr, std::current_exception(), userState);
    }
}

void ClientBase::EnsureOpenForCall()
{
    if (m_state == CommunicationState::Closing || m_state == CommunicationState::Closed
        || m_state == CommunicationState::Faulted) {
        throwClosed();
    }
    if (m_state == CommunicationState::Created)
        m_state = CommunicationState::Opened;
}

void ClientBase::CallEnded()
{
    // Only the last call ends the wait: with two in flight, the first to end leaves one pending
    // and the client stays in Closing.
    if (m_state == CommunicationState::Closing && m_channel && m_channel->CallsInFlight() == 0) {
        m_state = CommunicationState::Closed;
        finishClose();
    }
}

void ClientBase::finishClose()
{
    // Stopped first, so that the time-out cannot fire for a close that is already finished.
    m_closeTimer.stop();
    if (const AsyncResultPtr closing = std::move(m_closing))
        closing->Complete(std::monostate());
}

} // namespace penmark::soap
