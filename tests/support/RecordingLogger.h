#pragma once

// Header-only: include it only from test programs that link penmark_app.

#include "app/foundation/IAppLogger.h"
#include "app/state/AppState.h"
#include "platform/core/Error.h"

#include <QStringList>

namespace penmark::test {

// An IAppLogger that keeps every entry in memory and installs itself as
// AppState::Logger() for its lifetime. `lines` holds every entry in order (an
// error entry as "text | error message"); `errors` holds the error entries
// alone.
class RecordingLogger : public IAppLogger
{
public:
    RecordingLogger() { AppState::SetLogger(this); }
    ~RecordingLogger() override { AppState::SetLogger(nullptr); }

    QString Tag() const override { return tag; }
    void SetTag(const QString& value) override
    {
        tag = value;
        kind.clear();
    }
    void SetRequestTag(const QString& requestKind, const QString& identifier) override
    {
        kind = requestKind;
        tag = identifier;
    }
    void Log(const QString& text) override { lines.append(text); }
    void Info(const QString& text) override { lines.append(text); }
    void Warn(const QString& text) override { lines.append(text); }
    void LogError(const QString& text, const std::exception& error) override
    {
        const QString line = text + QStringLiteral(" | ") + ErrorText(error);
        lines.append(line);
        errors.append(line);
    }

    bool Contains(const QString& part) const
    {
        for (const QString& line : lines) {
            if (line.contains(part))
                return true;
        }
        return false;
    }

    // Every text that reached the log, for "never logged" checks.
    QString AllText() const { return lines.join(QLatin1Char('\n')); }

    QString tag;
    QString kind;
    QStringList lines;
    QStringList errors;
};

} // namespace penmark::test
