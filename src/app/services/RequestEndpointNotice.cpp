#include "app/services/RequestEndpointNotice.h"

namespace penmark {

RequestEndpointNotice::Function RequestEndpointNotice::Default()
{
    // No request endpoint client exists in the application yet.
    return [](Kind, QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
}

} // namespace penmark
