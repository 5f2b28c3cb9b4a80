#pragma once

// The JSON form of the property types of plain records (PlainRecord.h).
//
// Texts are strings (a null text is null); bytes Base64 strings (null bytes
// null); bools booleans; 32-bit signed and unsigned and 64-bit integers
// numbers, written exactly; date-times ISO 8601 strings with milliseconds and
// their offset ("Z" for UTC; an invalid date-time is null); an optional value
// without a value, a null record pointer and an absent list or map are null;
// records objects; lists arrays; text maps objects; a QJsonValue is written
// as it stands. Reading a value of the wrong JSON type throws penmark::Error
// naming the member.

#include "platform/core/Error.h"
#include "platform/soap/DataContract.h"
#include "platform/soap/DataContractJson.h"
#include "service_client/contracts/ServiceContracts.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>

namespace penmark::json {

[[noreturn]] void ThrowWrongType(const QString& member, const char* expected);

template<class T, class = void>
struct JsonField;

template<>
struct JsonField<QString>
{
    static QJsonValue Write(const QString& v) { return v.isNull() ? QJsonValue() : QJsonValue(v); }
    static QString Read(const QJsonValue& v, const QString& member)
    {
        if (v.isNull() || v.isUndefined())
            return QString();
        if (!v.isString())
            ThrowWrongType(member, "a string");
        return v.toString();
    }
};

template<>
struct JsonField<QByteArray>
{
    static QJsonValue Write(const QByteArray& v)
    {
        return v.isNull() ? QJsonValue() : QJsonValue(QString::fromLatin1(v.toBase64()));
    }
    static QByteArray Read(const QJsonValue& v, const QString& member);
};

template<>
struct JsonField<bool>
{
    static QJsonValue Write(bool v) { return v; }
    static bool Read(const QJsonValue& v, const QString& member)
    {
        if (v.isNull() || v.isUndefined())
            return false;
        if (!v.isBool())
            ThrowWrongType(member, "a boolean");
        return v.toBool();
    }
};

// Integers: written as JSON numbers (exact for every 64-bit value); read back
// only when the number is an integer within the type's range.
qint64 ReadInteger(const QJsonValue& v, const QString& member, qint64 min, qint64 max);

template<class I>
struct JsonField<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>>
{
    static_assert(sizeof(I) <= 8 && !(std::is_unsigned_v<I> && sizeof(I) == 8), "unsupported integer type");
    static QJsonValue Write(I v) { return QJsonValue(qint64(v)); }
    static I Read(const QJsonValue& v, const QString& member)
    {
        if (v.isNull() || v.isUndefined())
            return I{};
        return I(ReadInteger(v, member, qint64(std::numeric_limits<I>::min()),
                             qint64(std::numeric_limits<I>::max())));
    }
};

template<>
struct JsonField<double>
{
    static QJsonValue Write(double v) { return std::isfinite(v) ? QJsonValue(v) : QJsonValue(); }
    static double Read(const QJsonValue& v, const QString& member)
    {
        if (v.isNull() || v.isUndefined())
            return 0;
        if (!v.isDouble())
            ThrowWrongType(member, "a number");
        return v.toDouble();
    }
};

template<>
struct JsonField<QDateTime>
{
    static QJsonValue Write(const QDateTime& v);
    static QDateTime Read(const QJsonValue& v, const QString& member);
};

template<>
struct JsonField<QJsonValue>
{
    static QJsonValue Write(const QJsonValue& v) { return v; }
    static QJsonValue Read(const QJsonValue& v, const QString&) { return v.isUndefined() ? QJsonValue() : v; }
};

template<class T>
struct JsonField<std::optional<T>>
{
    static QJsonValue Write(const std::optional<T>& v) { return v ? JsonField<T>::Write(*v) : QJsonValue(); }
    static std::optional<T> Read(const QJsonValue& v, const QString& member)
    {
        if (v.isNull() || v.isUndefined())
            return std::nullopt;
        return JsonField<T>::Read(v, member);
    }
};

// A record of a plain-record class (anything with ToJson/FromJson).
template<class R>
struct JsonField<std::shared_ptr<R>, std::enable_if_t<!std::is_base_of_v<soap::DataContract, R>>>
{
    static QJsonValue Write(const std::shared_ptr<R>& v) { return v ? QJsonValue(v->ToJson()) : QJsonValue(); }
    static std::shared_ptr<R> Read(const QJsonValue& v, const QString& member)
    {
        if (v.isNull() || v.isUndefined())
            return nullptr;
        if (!v.isObject())
            ThrowWrongType(member, "an object");
        return std::make_shared<R>(R::FromJson(v.toObject()));
    }
};

// A data-contract record, in its own JSON form (soap::DataContractJson); a
// record of a derived service class, named by its type member, reads back as
// that class.
template<class R>
struct JsonField<std::shared_ptr<R>, std::enable_if_t<std::is_base_of_v<soap::DataContract, R>>>
{
    static QJsonValue Write(const std::shared_ptr<R>& v)
    {
        return v ? QJsonValue(soap::DataContractJson::ToJson(*v, &R::Description())) : QJsonValue();
    }
    static std::shared_ptr<R> Read(const QJsonValue& v, const QString& member)
    {
        if (v.isNull() || v.isUndefined())
            return nullptr;
        if (!v.isObject())
            ThrowWrongType(member, "an object");
        return soap::DataContractJson::FromJson<R>(v.toObject(), &ServiceContracts());
    }
};

template<class T>
struct JsonField<QList<T>>
{
    static QJsonValue Write(const QList<T>& list)
    {
        QJsonArray array;
        for (const T& item : list)
            array.append(JsonField<T>::Write(item));
        return array;
    }
    static QList<T> Read(const QJsonValue& v, const QString& member)
    {
        if (v.isNull() || v.isUndefined())
            return {};
        if (!v.isArray())
            ThrowWrongType(member, "an array");
        QList<T> list;
        for (const QJsonValue& item : v.toArray())
            list.append(JsonField<T>::Read(item, member));
        return list;
    }
};

template<>
struct JsonField<QMap<QString, QString>>
{
    static QJsonValue Write(const QMap<QString, QString>& map)
    {
        QJsonObject object;
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), JsonField<QString>::Write(it.value()));
        return object;
    }
    static QMap<QString, QString> Read(const QJsonValue& v, const QString& member)
    {
        if (v.isNull() || v.isUndefined())
            return {};
        if (!v.isObject())
            ThrowWrongType(member, "an object");
        QMap<QString, QString> map;
        const QJsonObject object = v.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), JsonField<QString>::Read(it.value(), member));
        return map;
    }
};

} // namespace penmark::json
