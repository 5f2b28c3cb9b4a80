#pragma once

#include "platform/soap/DataContract.h"

#include <QByteArray>
#include <QJsonObject>

#include <memory>

namespace penmark::soap {

// The JSON form of records, from the same descriptions as the XML form.
//
// A record is an object whose members are its properties, named after them.
// Texts are strings, bytes Base64 strings, date-times their xs:dateTime text
// (with "Z" or the local offset for their kind), ints, enumerations and
// nullable ints numbers, bools booleans, floats and doubles numbers (the
// strings "NaN", "INF" and "-INF" for the special values), records objects,
// lists arrays. Null texts, bytes, records, lists and list items and
// nullables without a value are null.
//
// Reading ignores unknown members, leaves missing ones at their defaults and
// fails with a penmark::Error naming the member when a value has the wrong
// type. Reading stores values without raising PropertyChanged.
class DataContractJson
{
public:
    static QJsonObject ToJson(const DataContract& record);
    // Compact UTF-8 JSON text.
    static QByteArray ToJsonText(const DataContract& record);

    static std::shared_ptr<DataContract> FromJson(const QJsonObject& object, const ContractDescription& type);
    // Reads a JSON text whose top level is an object (a record) or null.
    static std::shared_ptr<DataContract> FromJsonText(const QByteArray& json, const ContractDescription& type);

    template<class T>
    static std::shared_ptr<T> FromJson(const QJsonObject& object)
    {
        return std::static_pointer_cast<T>(FromJson(object, T::Description()));
    }
    template<class T>
    static std::shared_ptr<T> FromJsonText(const QByteArray& json)
    {
        return std::static_pointer_cast<T>(FromJsonText(json, T::Description()));
    }
};

} // namespace penmark::soap
