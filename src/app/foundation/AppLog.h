#pragma once

#include <QString>

#include <exception>

namespace penmark {
class IAppLogger;
}

namespace penmark::AppLog {

// The application's one logger, handed in by whoever makes it (the shared
// state's SetLogger); null before it exists. Main thread only.
IAppLogger* Logger();
void SetLogger(IAppLogger* logger);

// The one way entries reach that logger. Before the logger exists (or in
// code running without an application) the entry is dropped.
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
// The request whose work the entries that follow belong to (each line names
// its kind and identifier); Tag() becomes the identifier.
void SetRequestTag(const QString& kind, const QString& identifier);

// The request tag in force, kept by work that may end after another request
// took over the log (a network call), so that its entries still name the
// request it was started for.
struct RequestTag
{
    QString Kind;
    QString Identifier;
};
RequestTag CurrentRequestTag();
// Failure(text, error) written under `tag`; the tag in force stays.
void FailureUnder(const RequestTag& tag, const QString& text, const std::exception& error);

} // namespace penmark::AppLog
