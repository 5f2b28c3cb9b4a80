#pragma once

#include <QVariant>

#include <exception>

namespace penmark::soap {

// The outcome of an event-based call: the failure (null when it succeeded),
// whether it was cancelled, and the state the caller gave when it started.
class AsyncCompletedEventArgs
{
public:
    AsyncCompletedEventArgs(std::exception_ptr error, bool cancelled, QVariant userState);
    virtual ~AsyncCompletedEventArgs();

    const std::exception_ptr& Error() const { return m_error; }
    bool Cancelled() const { return m_cancelled; }
    const QVariant& UserState() const { return m_userState; }

protected:
    // Throws when the outcome has no result: a failure is thrown as a
    // penmark::Error whose cause (std::throw_with_nested) is the failure
    // itself; a cancelled call throws InvalidOperationError.
    void RaiseExceptionIfNecessary() const;

private:
    std::exception_ptr m_error;
    bool m_cancelled;
    QVariant m_userState;
};

} // namespace penmark::soap
