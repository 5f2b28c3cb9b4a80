#include "app/foundation/AppLog.h"

#include "app/foundation/IAppLogger.h"
#include "app/state/AppState.h"
#include "platform/core/Error.h"

namespace penmark::AppLog {

void Log(const QString& text)
{
    if (IAppLogger* logger = AppState::Logger())
        logger->Log(text);
}

void Info(const QString& text)
{
    if (IAppLogger* logger = AppState::Logger())
        logger->Info(text);
}

void Warn(const QString& text)
{
    if (IAppLogger* logger = AppState::Logger())
        logger->Warn(text);
}

void Error(const QString& text, const std::exception& error)
{
    if (IAppLogger* logger = AppState::Logger())
        logger->LogError(text, error);
}

void Failure(const QString& text, const std::exception& error)
{
    Error(text + QLatin1Char(' ') + ErrorText(error), error);
}

QString Tag()
{
    const IAppLogger* logger = AppState::Logger();
    return logger ? logger->Tag() : QString();
}

void SetTag(const QString& tag)
{
    if (IAppLogger* logger = AppState::Logger())
        logger->SetTag(tag);
}

} // namespace penmark::AppLog
