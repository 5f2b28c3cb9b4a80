#pragma once

#include "platform/soap/DataContract.h"

#include <QByteArray>
#include <QJsonObject>
#include <QLatin1String>

#include <memory>

namespace penmark::soap {

class ContractRegistry;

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
// A record whose class derives from the class of its slot carries the type
// member "__type": "Name:#Namespace" naming its class, as the XML form
// carries i:type; the reader resolves it through the registry it is given
// (an unknown name, or a class not derived from the slot's, is an error).
//
// Reading ignores unknown members, leaves missing ones at their defaults and
// fails with a penmark::Error naming the member when a value has the wrong
// type. Reading stores values without raising PropertyChanged.
class DataContractJson
{
public:
    static constexpr QLatin1String TypeMember{"__type"};

    // `declared` is the class of the record's slot; a record of another
    // (derived) class gets the type member.
    static QJsonObject ToJson(const DataContract& record, const ContractDescription* declared = nullptr);
    // Compact UTF-8 JSON text.
    static QByteArray ToJsonText(const DataContract& record);

    // Reads an object as a record of class `type` or of the known derived
    // class its type member names (`known` resolves the name; without it only
    // `type` itself may be named).
    static std::shared_ptr<DataContract> FromJson(const QJsonObject& object, const ContractDescription& type,
                                                  const ContractRegistry* known = nullptr);
    // Reads a JSON text whose top level is an object (a record) or null.
    static std::shared_ptr<DataContract> FromJsonText(const QByteArray& json, const ContractDescription& type,
                                                      const ContractRegistry* known = nullptr);

    template<class T>
    static std::shared_ptr<T> FromJson(const QJsonObject& object, const ContractRegistry* known = nullptr)
    {
        return std::static_pointer_cast<T>(FromJson(object, T::Description(), known));
    }
    template<class T>
    static std::shared_ptr<T> FromJsonText(const QByteArray& json, const ContractRegistry* known = nullptr)
    {
        return std::static_pointer_cast<T>(FromJsonText(json, T::Description(), known));
    }
};

} // namespace penmark::soap
