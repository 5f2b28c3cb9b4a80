#include "app/foundation/AppLog.h"

#include "app/shell/App.h"
#include "platform/core/Error.h"

namespace penmark::AppLog {

void Log(const QString& text)
{
    if (IAppLogger* logger = App::Logger())
        logger->Log(text);
}

void Info(const QString& text)
{
    if (IAppLogger* logger = App::Logger())
        logger->Info(text);
}

void Warn(const QString& text)
{
    if (IAppLogger* logger = App::Logger())
        logger->Warn(text);
}

void Error(const QString& text, const std::exception& error)
{
    if (IAppLogger* logger = App::Logger())
        logger->LogError(text, error);
}

void Failure(const QString& text, const std::exception& error)
{
    Error(text + QLatin1Char(' ') + ErrorText(error), error);
}

} // namespace penmark::AppLog
