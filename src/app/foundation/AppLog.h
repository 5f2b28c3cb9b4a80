#pragma once

#include <QString>

#include <exception>

namespace penmark::AppLog {

// Write through App::Logger() when the application's logger exists; before
// it exists (or in code running without an application) the entry is dropped.
void Log(const QString& text);
void Info(const QString& text);
void Warn(const QString& text);
void Error(const QString& text, const std::exception& error);
// The house form of a failure entry: a fixed text followed by the failure's
// message, with the failure.
void Failure(const QString& text, const std::exception& error);

} // namespace penmark::AppLog
