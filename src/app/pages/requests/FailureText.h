#pragma once

// Failures the request run caught earlier (as std::exception_ptr), for its
// alerts and its log.

#include "app/foundation/AppLog.h"
#include "platform/core/Error.h"

#include <exception>

namespace penmark {

// The message to show for a caught failure.
inline QString FailureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return ErrorText(error);
    } catch (...) {
        return QStringLiteral("Unknown failure.");
    }
}

// An error entry for a caught failure.
inline void LogFailure(const QString& text, std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        AppLog::Failure(text, error);
    } catch (...) {
        AppLog::Warn(text + QStringLiteral(" Unknown failure."));
    }
}

} // namespace penmark
