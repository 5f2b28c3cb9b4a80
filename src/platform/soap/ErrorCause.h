#pragma once

// Finding the failure behind a failure. A layer that adds context to a
// failure it caught throws its own error with std::throw_with_nested, so the
// caught failure stays attached as its cause (the completed-event records do
// this with the failure of the call). Whoever must react to a particular
// failure (an HTTP 401 or 407 under a wrapper) looks along that chain:
//
//     catch (const std::exception& error) {
//         if (const auto* http = soap::FindCause<HttpError>(error); http && http->StatusCode() == 401) ...
//     }

#include <exception>

namespace penmark::soap {

// The first failure of type T in the chain that starts at `error` (`error`
// itself included), or null. The result lives as long as `error` does.
template<class T>
const T* FindCause(const std::exception& error)
{
    if (const auto* match = dynamic_cast<const T*>(&error))
        return match;
    const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
    if (!nested || !nested->nested_ptr())
        return nullptr;
    try {
        nested->rethrow_nested();
    } catch (const std::exception& cause) {
        return FindCause<T>(cause);
    } catch (...) {
    }
    return nullptr;
}

} // namespace penmark::soap
