/*
 * Stamps each log entry with the road clock and keeps it in memory before the base logger handles
 * it, so that the base's own work falls after the mark and into the step that follows. Writes to
 * files go to the file store under the logger's lock.
 */
#include "StampedLogger.h"

#include "RoadClock.h"

#include "platform/core/Error.h"

#include <mutex>

namespace penmark::bench {

StampedLogger::StampedLogger(const QString& dataFolder)
    : AppLogger(dataFolder)
    , files(dataFolder)
{
    ConfigureDefaults();
}

void StampedLogger::stamp(const QString& text)
{
    entries.append({RoadNowNs(), text});
}

void StampedLogger::Log(const QString& text)
{
    stamp(text);
    AppLogger::Log(text);
}

void StampedLogger::Info(const QString& text)
{
    stamp(text);
    AppLogger::Info(text);
}

void StampedLogger::Warn(const QString& text)
{
    stamp(text);
    AppLogger::Warn(text);
}

void StampedLogger::LogError(const QString& text, const std::exception& error)
{
    // The kept entry still begins with `text`, so a search by prefix finds it.
    stamp(text + QStringLiteral(" | ") + ErrorText(error));
    AppLogger::LogError(text, error);
}

bool StampedLogger::WriteText(const QString& name, const QString& text)
{
    const std::lock_guard lock(LockObject());
    return files.WriteText(name, text);
}

bool StampedLogger::AppendText(const QString& name, const QString& text)
{
    const std::lock_guard lock(LockObject());
    return files.AppendText(name, text);
}

} // namespace penmark::bench
