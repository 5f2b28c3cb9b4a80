#pragma once

#include <QString>

#include <exception>

namespace penmark {

// The interface of the application's one logger (AppState::Logger()); code
// writes its entries through AppLog.
// Log, Info and Warn write one-text entries at levels 1, 2 and 3; LogError
// writes an entry with the error's message at level 4. Never pass a password,
// key, token or a whole request text to any of them.
class IAppLogger
{
public:
    virtual ~IAppLogger() = default;

    // The identifier of the request in hand (stored entries carry it).
    virtual QString Tag() const = 0;
    virtual void SetTag(const QString& tag) = 0;
    // The request the entries that follow belong to: each line names its
    // kind and identifier once; Tag() is the identifier.
    virtual void SetRequestTag(const QString& /*kind*/, const QString& identifier) { SetTag(identifier); }
    // The kind of the request in hand (empty after SetTag).
    virtual QString TagKind() const { return QString(); }

    virtual void Log(const QString& text) = 0;
    virtual void Info(const QString& text) = 0;
    virtual void Warn(const QString& text) = 0;
    virtual void LogError(const QString& text, const std::exception& error) = 0;
};

} // namespace penmark
