#pragma once

#include "app/foundation/IAppLogger.h"
#include "app/shell/App.h"

#include <QStringList>

namespace penmark::test {

// A logger that keeps every line, installed as App::Logger() for its lifetime.
class RecordingLogger : public IAppLogger
{
public:
    RecordingLogger() { App::SetLogger(this); }
    ~RecordingLogger() override { App::SetLogger(nullptr); }

    QString Tag() const override { return m_tag; }
    void SetTag(const QString& tag) override { m_tag = tag; }
    void Log(const QString& text) override { Lines.append(text); }
    void Info(const QString& text) override { Lines.append(text); }
    void Warn(const QString& text) override { Lines.append(text); }
    void LogError(const QString& text, const std::exception& error) override
    {
        Errors.append(text + QStringLiteral(" | ") + QString::fromUtf8(error.what()));
    }

    // Every text that reached the log, for "never logged" checks.
    QString AllText() const { return (Lines + Errors).join(QLatin1Char('\n')); }

    QStringList Lines;
    QStringList Errors;

private:
    QString m_tag;
};

} // namespace penmark::test
