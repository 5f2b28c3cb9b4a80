/*
 * Replaces the application's logger during a test and collects what is logged: messages of all
 * levels in one list, errors in another without their exception.
 */
#pragma once

#include "app/foundation/IAppLogger.h"
#include "app/shell/App.h"

#include <QStringList>

namespace penmark::test {

// A logger that keeps its lines; installed as App::Logger() while it lives.
class RecordingLogger : public IAppLogger
{
public:
    RecordingLogger() { App::SetLogger(this); }
    // Sets null instead of the previous logger, so two of these must not overlap.
    ~RecordingLogger() override { App::SetLogger(nullptr); }

    QString Tag() const override { return {}; }
    void SetTag(const QString&) override {}
    void Log(const QString& text) override { lines << text; }
    void Info(const QString& text) override { lines << text; }
    void Warn(const QString& text) override { lines << text; }
    void LogError(const QString& text, const std::exception&) override { errors << text; }

    QStringList lines;
    QStringList errors;
};

} // namespace penmark::test
