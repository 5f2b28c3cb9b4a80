#pragma once

#include <QString>

#include <exception>

namespace penmark::AppLog {

// The one way entries reach the application's logger (AppState::Logger()).
// Before the logger exists (or in code running without an application) the
// entry is dropped.
void Log(const QString& text);
void Info(const QString& text);
void Warn(const QString& text);
void Error(const QString& text, const std::exception& error);
// The house form of a failure entry: a fixed text, a space and the failure's
// message, with the failure.
void Failure(const QString& text, const std::exception& error);

// The logger's tag (the identifier of the request in hand), written with
// every entry; empty without a logger.
QString Tag();
void SetTag(const QString& tag);

} // namespace penmark::AppLog
