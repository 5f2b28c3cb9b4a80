#pragma once

#include "platform/core/Error.h"

#include <QString>

#include <any>
#include <optional>
#include <typeinfo>

namespace penmark {

// A command result that is not of the type its caller expects.
class CommandResultTypeError : public Error
{
public:
    using Error::Error;
};

// The data of a JSON command's answer, converted by the command's name (see
// RestServiceClient): nothing, a text (QString), a boolean (bool), a JSON
// value (QJsonValue), a record or a list of records (QList<Record>).
class CommandResult
{
public:
    // Nothing: the answer had no data.
    CommandResult() = default;

    template<class T>
    static CommandResult Of(T value)
    {
        CommandResult result;
        result.m_value = std::move(value);
        return result;
    }

    bool IsNull() const { return !m_value.has_value(); }
    template<class T>
    bool Is() const
    {
        return std::any_cast<T>(&m_value) != nullptr;
    }

    // The value when it is a T, nothing when the result is nothing; throws
    // CommandResultTypeError when it is of another type.
    template<class T>
    std::optional<T> As() const
    {
        if (IsNull())
            return std::nullopt;
        if (const T* value = std::any_cast<T>(&m_value))
            return *value;
        throw CommandResultTypeError(
            QStringLiteral("The command service answered with data of another kind than expected."));
    }

private:
    std::any m_value;
};

} // namespace penmark
