#pragma once

#include "platform/soap/DataContract.h"

#include <QByteArray>
#include <QLatin1String>
#include <QStringView>

#include <memory>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace penmark::soap {

// Namespace of the XML Schema instance attributes (i:nil, i:type).
inline constexpr QLatin1String XmlSchemaInstanceNamespace{"http://www.w3.org/2001/XMLSchema-instance"};

// The data-contract XML form of records, driven by their descriptions.
//
// A record is one element whose children are its properties in declaration
// order, base-class properties first, each named after its property and in
// the namespace of the class that declares it. Texts are written as they are,
// bytes as Base64, date-times as xs:dateTime with their kind, bools, ints,
// floats and doubles in their XML Schema forms (NaN, INF, -INF), enumerations
// as their number, a list as a sequence of item elements named after the item
// class. A null text, bytes, record, list or list item, and a nullable without
// a value, is an element marked i:nil="true".
//
// Reading matches child elements by name: unknown elements are skipped,
// missing ones leave the property at its default, and a value that is not of
// the property's type fails with a penmark::Error naming the element.
// Reading stores values directly, without raising PropertyChanged (the
// objects are new and nobody listens yet).
class DataContractXml
{
public:
    // Writes `record` (may be null) as the element `elementName` in namespace
    // `ns`. The element declares its namespace as default and the prefix "i".
    static void WriteElement(QXmlStreamWriter& writer, QStringView elementName, QStringView ns,
                             const DataContract* record);
    // The record as a UTF-8 XML document whose root element is named after
    // its class.
    static QByteArray ToXml(const DataContract& record);

    // Reads the element the reader stands on (its start element) as a record
    // of class `type` (or null when it is marked nil) and leaves the reader on
    // its end element.
    static std::shared_ptr<DataContract> ReadElement(QXmlStreamReader& reader, const ContractDescription& type);
    // Reads a document whose root element is a record of class `type`.
    static std::shared_ptr<DataContract> FromXml(const QByteArray& xml, const ContractDescription& type);

    template<class T>
    static std::shared_ptr<T> FromXml(const QByteArray& xml)
    {
        return std::static_pointer_cast<T>(FromXml(xml, T::Description()));
    }
};

} // namespace penmark::soap
