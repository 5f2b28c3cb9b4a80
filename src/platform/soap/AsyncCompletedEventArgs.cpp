/*
 * Keeps the outcome of an event-based call and turns a failed or cancelled one into an exception,
 * for derived classes to check before they hand out results.
 */
#include "platform/soap/AsyncCompletedEventArgs.h"

#include "platform/core/Error.h"
#include "platform/soap/SoapErrors.h"

namespace penmark::soap {

AsyncCompletedEventArgs::AsyncCompletedEventArgs(std::exception_ptr error, bool cancelled, QVariant userState)
    : m_error(std::move(error))
    , m_cancelled(cancelled)
    , m_userState(std::move(userState))
{
}

AsyncCompletedEventArgs::~AsyncCompletedEventArgs() = default;

void AsyncCompletedEventArgs::RaiseExceptionIfNecessary() const
{
    if (m_error) {
        try {
            std::rethrow_exception(m_error);
        } catch (const std::exception& error) {
            // The stored failure is rethrown first because throw_with_nested takes the exception
            // being handled as the cause.
            std::throw_with_nested(penmark::Error(QStringLiteral("The operation failed: %1").arg(ErrorText(error))));
        } catch (...) {
            std::throw_with_nested(penmark::Error(QStringLiteral("The operation failed.")));
        }
    }
    // A failure wins over cancellation: with both set, this line is not reached.
    if (m_cancelled)
        throw InvalidOperationError(QStringLiteral("The operation was cancelled."));
}

} // namespace penmark::soap
