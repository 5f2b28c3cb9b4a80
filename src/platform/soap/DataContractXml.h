#pragma once

#include "platform/soap/DataContract.h"
#include "platform/soap/ReaderQuotas.h"
#include "platform/soap/XmlWriter.h"

#include <QByteArray>
#include <QLatin1String>
#include <QStringView>
#include <QXmlStreamReader>

#include <memory>

namespace penmark::soap {

class ContractList;
class ContractRegistry;

// Namespace of the XML Schema instance attributes (i:nil, i:type).
inline constexpr QLatin1String XmlSchemaInstanceNamespace{"http://www.w3.org/2001/XMLSchema-instance"};
inline const QString& XmlSchemaInstanceNamespaceText()
{
    static const QString text(XmlSchemaInstanceNamespace);
    return text;
}

// How to read a value that stands inside a larger document.
struct XmlReadOptions
{
    // Resolves the class names in i:type; without it, only the declared
    // class itself may be named.
    const ContractRegistry* Known = nullptr;
    // The namespace declarations of the element's ancestors, outermost
    // first, against which i:type prefixes are resolved.
    QXmlStreamNamespaceDeclarations InScope;
    // Limits on what is read; none by default.
    ReaderQuotas Quotas = ReaderQuotas::Max();
};

// The data-contract XML form of records, driven by their descriptions.
//
// A record is one element whose children are its properties in declaration
// order, base-class properties first, each named after its property and in
// the namespace of the class that declares it. Texts are written as they are,
// bytes as Base64, date-times as xs:dateTime with their kind, bools, ints,
// floats and doubles in their XML Schema forms (NaN, INF, -INF), enumerations
// as their number, a list as a sequence of item elements named after the item
// class. A null text, bytes, record, list or list item, and a nullable without
// a value, is an element marked i:nil="true". A carriage return in a text is
// written as the reference &#xD;, which readers keep (a raw one they would
// turn into a line feed).
//
// A record whose class derives from the class of its slot (a property, a list
// item or an operation's parameter) names its class in i:type, as a qualified
// name in the class's namespace; a reader creates that class. The reader
// looks the name up in the registry of known classes it is given: an unknown
// name, or a class that does not derive from the slot's, is an error (never a
// silent base object).
//
// Reading matches child elements by name: unknown elements are skipped,
// missing ones leave the property at its default, and a value that is not of
// the property's type fails with a penmark::Error naming the element.
// Reading stores values directly, without raising PropertyChanged (the
// objects are new and nobody listens yet).
class DataContractXml
{
public:
    using ReadOptions = XmlReadOptions;

    // Writes `record` (may be null) as the element `elementName` in namespace
    // `ns`. The element declares its namespace as default and the prefix "i".
    // `declared` is the class of the slot; when the record is of another
    // (derived) class the element names it in i:type.
    static void WriteElement(XmlWriter& writer, QStringView elementName, QStringView ns, const DataContract* record,
                             const ContractDescription* declared = nullptr);
    // Writes what goes inside a record's element once it is started (with
    // `defaultNs` as its default namespace and the prefix "i" bound to the
    // XML Schema instance namespace): nil for a null record, otherwise i:type
    // when its class is not `declared`, then its members.
    static void WriteRecordContent(XmlWriter& writer, const DataContract* record, const ContractDescription& declared,
                                   QStringView defaultNs);
    // Writes what goes inside a list's element: nil for a null list,
    // otherwise one element per item.
    static void WriteListContent(XmlWriter& writer, const ContractList* list, QStringView defaultNs);
    // The record as a UTF-8 XML document whose root element is named after
    // its class.
    static QByteArray ToXml(const DataContract& record);

    // Writes the i:type attribute that names `type` on the element just
    // started, whose default namespace is `defaultNs`.
    static void WriteTypeAttribute(XmlWriter& writer, const ContractDescription& type, QStringView defaultNs);

    // Reads the element the reader stands on (its start element) as a record
    // of class `type` or of the known derived class it names in i:type (null
    // when it is marked nil), and leaves the reader on its end element.
    static std::shared_ptr<DataContract> ReadElement(QXmlStreamReader& reader, const ContractDescription& type,
                                                     const ReadOptions& options = {});
    // Reads the element the reader stands on as a list made by `makeList`
    // (null when it is marked nil).
    static std::shared_ptr<ContractList> ReadListElement(QXmlStreamReader& reader,
                                                         std::shared_ptr<ContractList> (*makeList)(),
                                                         const ReadOptions& options = {});
    // Reads the element the reader stands on as a text (null when it is
    // marked nil; empty, never null, when it is empty).
    static QString ReadText(QXmlStreamReader& reader, const ReadOptions& options = {});

    // Reads a document whose root element is a record of class `type`.
    static std::shared_ptr<DataContract> FromXml(const QByteArray& xml, const ContractDescription& type,
                                                 const ContractRegistry* known = nullptr);

    template<class T>
    static std::shared_ptr<T> FromXml(const QByteArray& xml, const ContractRegistry* known = nullptr)
    {
        return std::static_pointer_cast<T>(FromXml(xml, T::Description(), known));
    }
};

} // namespace penmark::soap
