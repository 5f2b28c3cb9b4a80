#pragma once

// Declaring a plain record from one field list.
//
// Plain records are the application's own data shapes (stored requests, the
// records of the JSON command endpoint): get/set properties, no change
// notification, no validation, and a JSON form with one member per property,
// named after it, in declaration order. A class lists its properties once, as
// an X-macro of (Name, C++ type) pairs:
//
//     #define PENMARK_FIELDS_Box(F)  F(PageNumber, qint32)  F(Label, QString)
//
//     class Box
//     {
//         PENMARK_PLAIN_RECORD(Box, PENMARK_FIELDS_Box)
//     };
//
// Each pair yields Name(), SetName(value) and the member's entry in ToJson()
// and FromJson(). The JSON form of each C++ type is given in JsonField.h.
// A class whose properties start at other values than their type's default
// declares its own parameterless constructor and sets them there.

#include "app/models/JsonField.h"

#include <QJsonObject>
#include <QLatin1String>
#include <QMap>

namespace penmark {
// A map from texts to texts (a field type: the field list cannot hold the comma).
using TextMap = QMap<QString, QString>;
} // namespace penmark

#define PENMARK_PLAIN_RECORD_PROPERTY(Name, Type)                 \
public:                                                           \
    const Type& Name() const { return m_##Name; }                 \
    void Set##Name(Type value) { m_##Name = std::move(value); }   \
                                                                  \
private:                                                          \
    Type m_##Name{};

#define PENMARK_PLAIN_RECORD_WRITE(Name, Type) \
    object.insert(QLatin1String(#Name), ::penmark::json::JsonField<Type>::Write(m_##Name));

#define PENMARK_PLAIN_RECORD_READ(Name, Type)                                                       \
    if (const auto it = object.constFind(QLatin1String(#Name)); it != object.constEnd())            \
        record.m_##Name = ::penmark::json::JsonField<Type>::Read(it.value(), QLatin1String(#Name));

#define PENMARK_PLAIN_RECORD_NAME(Name, Type) QStringLiteral(#Name),

#define PENMARK_PLAIN_RECORD(Class, Fields)                                           \
public:                                                                               \
    /* One member per property, in declaration order. */                              \
    QJsonObject ToJson() const                                                        \
    {                                                                                 \
        QJsonObject object;                                                           \
        Fields(PENMARK_PLAIN_RECORD_WRITE) return object;                             \
    }                                                                                 \
    /* Missing members keep the defaults of a new record; unknown members are */      \
    /* ignored; a member of the wrong JSON type throws penmark::Error. */             \
    static Class FromJson(const QJsonObject& object)                                  \
    {                                                                                 \
        Class record;                                                                 \
        Fields(PENMARK_PLAIN_RECORD_READ) return record;                              \
    }                                                                                 \
    static QStringList MemberNames() { return {Fields(PENMARK_PLAIN_RECORD_NAME)}; }  \
    Fields(PENMARK_PLAIN_RECORD_PROPERTY)                                             \
                                                                                      \
private:
