/*
 * Settles an operation once and tells whoever waits for it later. Complete or Fail stores the
 * outcome and calls finish, which marks the handle completed and posts notify to the event loop.
 * There the callback runs first and the awaiting coroutines resume after it; TakeOutcome hands the
 * outcome to whichever of them asks first.
 */
#include "platform/soap/AsyncResult.h"

#include <QDebug>
#include <QTimer>

namespace penmark::soap {

AsyncResult::AsyncResult(AsyncCallback callback, QVariant asyncState)
    : m_callback(std::move(callback))
    , m_asyncState(std::move(asyncState))
{
}

AsyncResult::~AsyncResult() = default;

void AsyncResult::Complete(SoapValue value, bool synchronously)
{
    if (m_completed)
        return;
    m_value = std::move(value);
    finish(synchronously);
}

void AsyncResult::Fail(std::exception_ptr error, bool synchronously)
{
    if (m_completed)
        return;
    m_error = std::move(error);
    finish(synchronously);
}

SoapValue AsyncResult::TakeOutcome()
{
    if (!m_completed)
        throw InvalidOperationError(QStringLiteral("The operation has not completed yet; end it from its callback "
                                                   "or after awaiting it."));
    if (m_taken)
        throw InvalidOperationError(QStringLiteral("The operation was already ended."));
    // Set before the rethrow, so that a failure too can be taken only once.
    m_taken = true;
    if (m_error)
        std::rethrow_exception(m_error);
    return std::move(m_value);
}

void AsyncResult::finish(bool synchronously)
{
    // From here on a new await does not suspend, even though notify has yet to run.
    m_completed = true;
    m_completedSynchronously = synchronously;
    // The posted call keeps this handle alive until it has run.
    QTimer::singleShot(0, [self = shared_from_this()] { self->notify(); });
}

void AsyncResult::notify()
{
    const AsyncResultPtr self = shared_from_this();
    // Moved out so that what the callback captured is released before the coroutines resume.
    if (AsyncCallback callback = std::move(m_callback)) {
        // A failure must not unwind into the network code that completes
        // the operation.
        try {
            callback(self);
        } catch (const std::exception& error) {
            qWarning().noquote() << "A completion callback failed:" << ErrorText(error);
        } catch (...) {
            qWarning().noquote() << "A completion callback failed.";
        }
    }
    std::vector<std::coroutine_handle<>> waiting;
    // The loop walks a local list, so a resumed coroutine cannot disturb it through m_waiting.
    waiting.swap(m_waiting);
    for (std::coroutine_handle<> coroutine : waiting)
        coroutine.resume();
}

} // namespace penmark::soap
