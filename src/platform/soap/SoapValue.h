#pragma once

#include "platform/soap/ContractList.h"
#include "platform/soap/DataContract.h"
#include "platform/soap/SoapErrors.h"

#include <QList>
#include <QString>

#include <memory>
#include <type_traits>
#include <variant>

namespace penmark::soap {

// One element of an operation's argument array or its result, as the
// channels hand them to the stack: nothing (a null reference), a text (a null
// QString is a null text), a 32-bit integer, a boolean, a record or a list of
// records.
using SoapValue = std::variant<std::monostate, QString, qint32, bool, std::shared_ptr<DataContract>,
                               std::shared_ptr<ContractList>>;

// An argument or result array of the event-based calls, shared by reference
// (a record keeps the very array it is given); null is no array at all.
using ObjectArray = std::shared_ptr<QList<SoapValue>>;

// The kinds of values an operation's parameters and results have.
enum class ValueKind : quint8 { Text, Int, Bool, Record, List };

// The value is a null reference (nothing, a null text, record or list).
bool IsNullValue(const SoapValue& value);

// Throws the InvalidCastError of a value that is not of the `expected` type
// ("integer", "Service1Record45", ...).
[[noreturn]] void ThrowWrongType(const SoapValue& value, const QString& expected);

// SoapValueTraits<T>: how a C++ argument or result type maps onto a value:
// Kind, ItemType() for records and lists, MakeList for lists, ToValue and
// FromValue. FromValue is the checked conversion of a result: a reference of
// another type fails, and so does a null where a boolean or an integer is
// expected (never false or 0); both throw InvalidCastError.
template<class T, class = void>
struct SoapValueTraits;

template<>
struct SoapValueTraits<QString>
{
    static constexpr ValueKind Kind = ValueKind::Text;
    static SoapValue ToValue(const QString& value) { return value; }
    static QString FromValue(const SoapValue& value);
};

template<>
struct SoapValueTraits<qint32>
{
    static constexpr ValueKind Kind = ValueKind::Int;
    static SoapValue ToValue(qint32 value) { return value; }
    static qint32 FromValue(const SoapValue& value);
};

template<>
struct SoapValueTraits<bool>
{
    static constexpr ValueKind Kind = ValueKind::Bool;
    static SoapValue ToValue(bool value) { return value; }
    static bool FromValue(const SoapValue& value);
};

// A record of contract class T (or of a class derived from it).
template<class T>
struct SoapValueTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<DataContract, T>>>
{
    static constexpr ValueKind Kind = ValueKind::Record;
    static const ContractDescription& ItemType() { return T::Description(); }
    static SoapValue ToValue(std::shared_ptr<T> value) { return std::shared_ptr<DataContract>(std::move(value)); }
    static std::shared_ptr<T> FromValue(const SoapValue& value)
    {
        if (IsNullValue(value))
            return nullptr;
        const auto* record = std::get_if<std::shared_ptr<DataContract>>(&value);
        if (!record || !(*record)->ContractType().IsA(T::Description()))
            ThrowWrongType(value, T::Description().Name());
        return std::static_pointer_cast<T>(*record);
    }
};

// A list of records of contract class T.
template<class T>
struct SoapValueTraits<std::shared_ptr<RecordList<T>>>
{
    static constexpr ValueKind Kind = ValueKind::List;
    static const ContractDescription& ItemType() { return T::Description(); }
    static std::shared_ptr<ContractList> MakeList() { return std::make_shared<RecordList<T>>(); }
    static SoapValue ToValue(std::shared_ptr<RecordList<T>> value)
    {
        return std::shared_ptr<ContractList>(std::move(value));
    }
    static std::shared_ptr<RecordList<T>> FromValue(const SoapValue& value)
    {
        if (IsNullValue(value))
            return nullptr;
        const auto* list = std::get_if<std::shared_ptr<ContractList>>(&value);
        if (!list || !std::dynamic_pointer_cast<RecordList<T>>(*list))
            ThrowWrongType(value, QStringLiteral("list of ") + T::Description().Name());
        return std::static_pointer_cast<RecordList<T>>(*list);
    }
};

} // namespace penmark::soap
