#pragma once

#include "platform/soap/AsyncCompletedEventArgs.h"
#include "platform/soap/SoapErrors.h"
#include "platform/soap/SoapValue.h"

namespace penmark {

// The completed-event record of one operation's event-based call: the
// outcome (failure, cancelled flag, user state) and the result array as the
// stack delivered it. The record keeps that very array, so a later change to
// it changes what Result returns. Each operation has its own record type.
template<class Op>
class OperationCompletedEventArgs : public soap::AsyncCompletedEventArgs
{
public:
    using ResultType = typename Op::Result;

    OperationCompletedEventArgs(soap::ObjectArray results, std::exception_ptr error, bool cancelled,
                                QVariant userState)
        : AsyncCompletedEventArgs(std::move(error), cancelled, std::move(userState))
        , m_results(std::move(results))
    {
    }

    // The operation's result, read anew at every call: a failed call throws
    // a penmark::Error whose cause is the failure (see soap::FindCause), a
    // cancelled one an InvalidOperationError; a missing or empty result array
    // throws InvalidOperationError; an element of another type, or no value
    // where a boolean or integer is expected, throws InvalidCastError.
    ResultType Result() const
    {
        RaiseExceptionIfNecessary();
        if (!m_results)
            throw soap::InvalidOperationError(QStringLiteral("The call delivered no result array."));
        if (m_results->isEmpty())
            throw soap::InvalidOperationError(QStringLiteral("The call's result array is empty."));
        return soap::SoapValueTraits<ResultType>::FromValue(m_results->at(0));
    }

private:
    soap::ObjectArray m_results;
};

} // namespace penmark
