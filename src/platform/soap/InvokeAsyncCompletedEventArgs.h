#pragma once

#include "platform/soap/AsyncCompletedEventArgs.h"
#include "platform/soap/SoapValue.h"

namespace penmark::soap {

// The completion state that ClientBase::InvokeAsync hands to the completion
// callback: the result array of the end delegate (null after a failure or
// for an operation without results), the failure, the cancelled flag and the
// user state.
class InvokeAsyncCompletedEventArgs : public AsyncCompletedEventArgs
{
public:
    InvokeAsyncCompletedEventArgs(ObjectArray results, std::exception_ptr error, bool cancelled, QVariant userState)
        : AsyncCompletedEventArgs(std::move(error), cancelled, std::move(userState))
        , m_results(std::move(results))
    {
    }

    const ObjectArray& Results() const { return m_results; }

private:
    ObjectArray m_results;
};

} // namespace penmark::soap
