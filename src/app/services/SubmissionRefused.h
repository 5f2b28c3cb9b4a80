#pragma once

#include "platform/core/Error.h"

#include <memory>
#include <utility>

namespace penmark {

class Service1Record45;

// The signing service answered a submission without accepting it: the call
// itself went through, and Result() is the service's answer (null when it
// answered nothing). Callers that keep a refusal apart from a failed call
// catch this one.
class SubmissionRefused : public Error
{
public:
    SubmissionRefused(QString message, std::shared_ptr<Service1Record45> result)
        : Error(std::move(message))
        , m_result(std::move(result))
    {
    }

    const std::shared_ptr<Service1Record45>& Result() const noexcept { return m_result; }

private:
    std::shared_ptr<Service1Record45> m_result;
};

} // namespace penmark
