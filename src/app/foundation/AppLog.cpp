/*
 * Forwards log calls to the logger last given to SetLogger, through a plain pointer that this code
 * neither owns nor deletes. The pointer is looked up anew in each call, so a logger set or cleared
 * between two calls takes effect at once. Failure goes through Error, and FailureUnder swaps the
 * request tag around a Failure call.
 */
#include "app/foundation/AppLog.h"

#include "app/foundation/IAppLogger.h"
#include "platform/core/Error.h"

namespace penmark::AppLog {

namespace {
IAppLogger* theLogger = nullptr;
} // namespace

IAppLogger* Logger()
{
    return theLogger;
}

void SetLogger(IAppLogger* logger)
{
    theLogger = logger;
}

void Log(const QString& text)
{
    if (IAppLogger* logger = Logger())
        logger->Log(text);
}

void Info(const QString& text)
{
    if (IAppLogger* logger = Logger())
        logger->Info(text);
}

void Warn(const QString& text)
{
    if (IAppLogger* logger = Logger())
        logger->Warn(text);
}

void Error(const QString& text, const std::exception& error)
{
    if (IAppLogger* logger = Logger())
        logger->LogError(text, error);
}

void Failure(const QString& text, const std::exception& error)
{
    Error(text + QLatin1Char(' ') + ErrorText(error), error);
}

QString Tag()
{
    const IAppLogger* logger = Logger();
    return logger ? logger->Tag() : QString();
}

void SetTag(const QString& tag)
{
    if (IAppLogger* logger = Logger())
        logger->SetTag(tag);
}

void SetRequestTag(const QString& kind, const QString& identifier)
{
    if (IAppLogger* logger = Logger())
        logger->SetRequestTag(kind, identifier);
}

RequestTag CurrentRequestTag()
{
    const IAppLogger* logger = Logger();
    return logger ? RequestTag{logger->TagKind(), logger->Tag()} : RequestTag{};
}

void FailureUnder(const RequestTag& tag, const QString& text, const std::exception& error)
{
    IAppLogger* logger = Logger();
    if (!logger)
        return;
    // Read before the switch, since the last line puts it back. A tag set without a kind has an
    // empty Kind here, and SetRequestTag with an empty kind restores just that.
    const RequestTag inForce = CurrentRequestTag();
    logger->SetRequestTag(tag.Kind, tag.Identifier);
    Failure(text, error);
    logger->SetRequestTag(inForce.Kind, inForce.Identifier);
}

} // namespace penmark::AppLog
