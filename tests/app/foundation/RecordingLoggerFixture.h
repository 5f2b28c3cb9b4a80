/*
 * Stores each logged message as one line, whatever its level, so a test can compare the lines or
 * search them through Contains. The level itself is not kept, and an error is joined to its
 * message with a bar.
 */
#pragma once

#include "app/foundation/IAppLogger.h"
#include "app/shell/App.h"
#include "platform/core/Error.h"

#include <QStringList>

namespace penmark::test {

// An IAppLogger that keeps its lines in memory; installs itself as
// App::Logger() for its lifetime.
class RecordingLogger : public IAppLogger
{
public:
    RecordingLogger() { App::SetLogger(this); }
    // Passes null instead of the logger that was set before, so the lifetimes of two recorders
    // must not overlap.
    ~RecordingLogger() override { App::SetLogger(nullptr); }

    QString Tag() const override { return tag; }
    void SetTag(const QString& value) override { tag = value; }
    void Log(const QString& text) override { lines.append(text); }
    void Info(const QString& text) override { lines.append(text); }
    void Warn(const QString& text) override { lines.append(text); }
    void LogError(const QString& text, const std::exception& error) override
    {
        lines.append(text + QStringLiteral(" | ") + ErrorText(error));
    }

    bool Contains(const QString& part) const
    {
        for (const QString& line : lines) {
            if (line.contains(part))
                return true;
        }
        return false;
    }

    QString tag;
    QStringList lines;
};

} // namespace penmark::test
