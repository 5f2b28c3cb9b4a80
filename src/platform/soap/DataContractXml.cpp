/*
 * Converts records to XML and back by walking their descriptions, so a contract class needs no XML
 * code of its own. Writer and Reader mirror each other: a record goes field by field through a
 * switch on the field's kind, and nested records and lists recurse into the same methods. Values
 * pass through untyped storage pointers, and the kind alone decides the type they are cast to. On
 * output, an element's attributes and namespace declarations come before its content. On input,
 * each value is read from its start element to its end element, and a stack of namespace
 * declarations follows the open records and lists. The static functions at the end create a
 * short-lived Writer or Reader for each call.
 */
#include "platform/soap/DataContractXml.h"

#include "platform/core/Error.h"
#include "platform/soap/ContractList.h"
#include "platform/soap/ContractRegistry.h"
#include "platform/soap/DateTime.h"
#include "platform/soap/SoapErrors.h"
#include "platform/soap/XsdText.h"

#include <QXmlStreamReader>

#include <optional>

namespace penmark::soap {

namespace {


// Longest part of an outside value quoted in an error message.
constexpr qsizetype QuotedValueLimit = 60;

// Cuts long outside text so that error messages stay short: 60 characters are quoted whole, while
// 61 become the first 60 plus three dots.
QString quoted(QStringView value)
{
    if (value.size() <= QuotedValueLimit)
        return value.toString();
    return value.left(QuotedValueLimit).toString() + QStringLiteral("...");
}

// Fills elements that the caller has already started. `defaultNs` always means the default
// namespace in force on the current element. It is passed down the recursion so that a declaration
// is written only where the namespace changes.
class Writer
{
public:
    explicit Writer(XmlWriter& writer)
        : m_w(writer)
    {
    }

    // A record in a slot of class `declared`: nil, or its members (a record
    // of a derived class first names its class in i:type, so that a reader
    // creates that class).
    void writeRecord(const DataContract* record, const ContractDescription& declared, const QString& defaultNs)
    {
        // A null record must still mark its element, because an element without the mark would be
        // read back as a record with default values.
        if (!record) {
            writeNil();
            return;
        }
        const ContractDescription& actual = record->ContractType();
        // Comparing addresses is enough, because each contract class has one static description.
        // The attribute has to come before the members, while the start tag can still take
        // attributes.
        if (&actual != &declared)
            DataContractXml::WriteTypeAttribute(m_w, actual, defaultNs);
        writeRecordContent(*record, defaultNs);
    }

    // A list: nil, or one element per item, named after the item class.
    void writeList(const ContractList* list, const QString& defaultNs)
    {
        // Null and empty lists stay distinct: null gets the nil mark, while an empty list leaves
        // its element without children and is read back as an empty list.
        if (!list) {
            writeNil();
            return;
        }
        const ContractDescription& itemType = list->ItemType();
        const QString& itemNs = itemType.Namespace();
        // A default namespace declared on one item ends with that item, so each sibling has to
        // declare it again.
        for (qsizetype i = 0; i < list->Count(); ++i) {
            m_w.StartElement(itemType.Name());
            if (itemNs != defaultNs)
                m_w.DefaultNamespace(itemNs);
            // From here `itemNs` is the default namespace, either declared just above or already
            // in force, so the item's own fields are compared with it and not with the list's
            // namespace.
            writeRecord(list->ItemAt(i).get(), itemType, itemNs);
            m_w.EndElement();
        }
    }

    // Looks up the record's actual class, so the fields of a derived class are written even when
    // the slot is declared as its base.
    void writeRecordContent(const DataContract& record, const QString& defaultNs)
    {
        const ContractDescription& type = record.ContractType();
        const auto& fields = type.Fields();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // Fields of one record can lie in different namespaces. With a base class in urn:a and
            // a derived class in urn:b, inside an element whose default is urn:b, the base fields
            // each declare urn:a and the derived ones declare nothing.
            const QString& fieldNs = type.FieldNamespace(i);
            m_w.StartElement(type.FieldName(i));
            if (fieldNs != defaultNs)
                m_w.DefaultNamespace(fieldNs);
            writeValue(*fields[i], fields[i]->storage(record), fieldNs);
            m_w.EndElement();
        }
    }

private:
    // The cast is unchecked. `T` must be exactly the type in which the field's kind is stored,
    // otherwise the behaviour is undefined.
    template<class T>
    static const T& as(const void* storage)
    {
        return *static_cast<const T*>(storage);
    }

    // The prefix is fixed text, so an enclosing element must have bound "i". WriteElement does
    // that; callers of the content-only functions have to do it themselves.
    void writeNil() { m_w.Attribute(u"i:nil", u"true"); }

    void writeText(QStringView text) { m_w.Text(text); }

    // Expects the field's element to be started with nothing written in it yet, since several
    // kinds may add the nil attribute. A new FieldKind needs a case here and in Reader::readValue,
    // otherwise its element stays empty.
    void writeValue(const FieldDescription& field, const void* storage, const QString& defaultNs)
    {
        switch (field.kind) {
        case FieldKind::Text: {
            const auto& text = as<QString>(storage);
            // isNull and not isEmpty: an empty but non-null text is a real value and gives an
            // element without the nil mark.
            if (text.isNull())
                writeNil();
            else
                writeText(text);
            break;
        }
        case FieldKind::Bytes: {
            const auto& bytes = as<QByteArray>(storage);
            // As with texts, only a null array is nil; an empty one encodes to empty Base64 text.
            if (bytes.isNull())
                writeNil();
            else
                m_w.PlainText(bytes.toBase64());
            break;
        }
        // An enum is read through a qint32, which is why enum properties must be 32 bits wide.
        case FieldKind::Int:
        case FieldKind::Enum:
            m_w.PlainText(QByteArray::number(as<qint32>(storage)));
            break;
        case FieldKind::Bool:
            m_w.PlainText(XsdText::FromBool(as<bool>(storage)));
            break;
        case FieldKind::Float:
            m_w.PlainText(XsdText::FromFloat(as<float>(storage)));
            break;
        case FieldKind::Double:
            m_w.PlainText(XsdText::FromDouble(as<double>(storage)));
            break;
        case FieldKind::DateTime:
            m_w.PlainText(as<DateTime>(storage).ToXmlText());
            break;
        case FieldKind::NullableDateTime: {
            const auto& value = as<std::optional<DateTime>>(storage);
            if (value)
                m_w.PlainText(value->ToXmlText());
            else
                writeNil();
            break;
        }
        case FieldKind::NullableInt: {
            const auto& value = as<std::optional<qint32>>(storage);
            if (value)
                m_w.PlainText(QByteArray::number(*value));
            else
                writeNil();
            break;
        }
        case FieldKind::Record:
            // The slot is read as a pointer to the base class, so a record property must be stored
            // as exactly that pointer type. The field's item type is the declared class against
            // which i:type is decided.
            writeRecord(as<std::shared_ptr<DataContract>>(storage).get(), field.itemType(), defaultNs);
            break;
        case FieldKind::List:
            writeList(as<std::shared_ptr<ContractList>>(storage).get(), defaultNs);
            break;
        }
    }

    XmlWriter& m_w;
};

// Pulls values out of a stream that moves only forward. Each read method expects the stream on a
// start element and leaves it on the matching end element; the loops over child elements rely on
// this to find the next sibling.
class Reader
{
public:
    Reader(QXmlStreamReader& reader, const DataContractXml::ReadOptions& options)
        : m_r(reader)
        , m_known(options.Known)
        , m_quotas(options.Quotas)
    {
        // The ancestors' declarations form the outermost entry of the stack. That entry also
        // counts in the depth check made by Scope.
        if (!options.InScope.isEmpty())
            m_scopes.append(options.InScope);
    }

    // Reads the record element the reader stands on, whose slot is of class
    // `declared` (the element may name a derived class in i:type).
    std::shared_ptr<DataContract> readRecordElement(const ContractDescription& declared)
    {
        // Opened before the type is resolved, because the prefix used in i:type may be declared on
        // this very element, as WriteTypeAttribute does with "t".
        const Scope scope(*this);
        // The nil mark wins over i:type and over any content. Skipping moves the stream to the end
        // element, as callers expect.
        if (isNil()) {
            m_r.skipCurrentElement();
            return nullptr;
        }
        std::shared_ptr<DataContract> record = namedType(declared).Create();
        readRecordContent(*record);
        return record;
    }

    // Reads the list element the reader stands on into a new list made by
    // `makeList` (null when the element is marked nil).
    std::shared_ptr<ContractList> readListElement(std::shared_ptr<ContractList> (*makeList)())
    {
        const Scope scope(*this);
        if (isNil()) {
            m_r.skipCurrentElement();
            return nullptr;
        }
        std::shared_ptr<ContractList> list = makeList();
        const ContractDescription& itemType = list->ItemType();
        // Child names are not compared with the item class; each child element is read as one
        // item.
        while (m_r.readNextStartElement()) {
            // Checked before the item is read, so a list may hold exactly the limit: with a limit
            // of 3, the fourth start element throws. An item marked nil counts too and is appended
            // as null.
            if (list->Count() >= m_quotas.MaxArrayLength)
                throwQuota(QStringLiteral("list of %1 items").arg(m_quotas.MaxArrayLength));
            list->AppendItem(readRecordElement(itemType));
        }
        // The loop ends both at the list's end element and on a parse error, so without this check
        // a truncated list would pass as a complete one.
        throwIfFailed();
        return list;
    }

    // The element's text; a null text for an element marked nil.
    QString readText()
    {
        // No Scope is opened, since a plain text has no i:type to resolve.
        if (isNil()) {
            m_r.skipCurrentElement();
            return QString();
        }
        // A child element inside the text is a parse error for readElementText, which the next
        // line turns into an exception.
        QString text = m_r.readElementText();
        throwIfFailed();
        if (text.size() > m_quotas.MaxStringContentLength)
            throwQuota(QStringLiteral("text of %1 characters").arg(m_quotas.MaxStringContentLength));
        // Callers take a null text to mean nil, so an element that is merely empty must give an
        // empty, non-null string.
        if (text.isNull())
            text = QString::fromLatin1("", 0);
        return text;
    }

    // The stream reader records errors instead of throwing, and its loops then just stop. This has
    // to follow each loop or read whose result is about to be used.
    void throwIfFailed()
    {
        if (m_r.hasError()) {
            throw Error(QStringLiteral("The XML text cannot be read (line %1, column %2): %3")
                            .arg(m_r.lineNumber())
                            .arg(m_r.columnNumber())
                            .arg(m_r.errorString()));
        }
    }

private:
    // The namespace declarations of the element being read, in force until
    // its end element; i:type names are resolved against them.
    class Scope
    {
    public:
        explicit Scope(Reader& reader)
            : m_reader(reader)
        {
            // Throws before anything is appended. The destructor does not run for an object whose
            // constructor threw, so this order keeps the stack balanced. Starting from an empty
            // stack with a limit of 2, three nested scopes open and the fourth throws.
            if (m_reader.m_scopes.size() > m_reader.m_quotas.MaxDepth)
                m_reader.throwQuota(QStringLiteral("nesting depth of %1").arg(m_reader.m_quotas.MaxDepth));
            m_reader.m_scopes.append(m_reader.m_r.namespaceDeclarations());
        }
        // Also runs while an exception unwinds. Scopes are local variables and end in reverse
        // order, so the last entry is the one this object added.
        ~Scope() { m_reader.m_scopes.removeLast(); }
        // A copy would remove a second entry from the stack.
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Reader& m_reader;
    };

    template<class T>
    static T& as(void* storage)
    {
        return *static_cast<T*>(storage);
    }

    // The namespace bound to `prefix` (empty: the default namespace, which
    // is no namespace when none is declared); nullopt when it is unbound.
    std::optional<QString> namespaceOf(QStringView prefix) const
    {
        // Searches from the innermost element outwards, so a prefix declared again further in
        // hides the outer binding.
        for (auto scope = m_scopes.crbegin(); scope != m_scopes.crend(); ++scope) {
            for (auto declaration = scope->crbegin(); declaration != scope->crend(); ++declaration) {
                if (declaration->prefix() == prefix)
                    return declaration->namespaceUri().toString();
            }
        }
        if (prefix.isEmpty())
            return QString();
        return std::nullopt;
    }

    // The class of the record element the reader stands on: the declared
    // one, or the class its i:type attribute names, which must be known and
    // derive from the declared one.
    const ContractDescription& namedType(const ContractDescription& declared) const
    {
        const QXmlStreamAttributes attributes = m_r.attributes();
        // Matched by namespace and not by prefix, so documents may bind a prefix other than "i".
        if (!attributes.hasAttribute(XmlSchemaInstanceNamespace, QLatin1String("type")))
            return declared;
        const QStringView qualified = attributes.value(XmlSchemaInstanceNamespace, QLatin1String("type"));
        // "t:Point" has its colon at 1 and splits into "t" and "Point". In a plain "Point" the
        // index is -1, so the prefix is empty and mid(0) keeps the whole name.
        const qsizetype colon = qualified.indexOf(u':');
        const QStringView prefix = colon < 0 ? QStringView() : qualified.left(colon);
        const QStringView name = qualified.mid(colon + 1);
        const std::optional<QString> ns = namespaceOf(prefix);
        const ContractDescription* type = nullptr;
        // The declared class is tried first, so naming it works without a registry. If the name
        // matches but the namespace does not, the registry is not asked and the check below fails.
        if (name == declared.Name())
            type = &declared;
        else if (m_known)
            type = m_known->Find(name);
        // An unknown name, an unbound prefix and a namespace other than the class's own all end in
        // the same error.
        if (!type || !ns || *ns != type->Namespace()) {
            throw Error(QStringLiteral("The element %1 names the type \"%2\", which is not a known contract class.")
                            .arg(m_r.name().toString(), quoted(qualified)));
        }
        // Slots and the typed FromXml cast the result without checking, so a class outside the
        // declared hierarchy must stop here.
        if (!type->IsA(declared)) {
            throw Error(QStringLiteral("The element %1 names the contract class %2, which is not a %3.")
                            .arg(m_r.name().toString(), type->Name(), declared.Name()));
        }
        return *type;
    }

    // `limit` completes the sentence, as in "a list of 100 items".
    [[noreturn]] void throwQuota(const QString& limit) const
    {
        throw QuotaExceededError(QStringLiteral("The element %1 exceeds the reader's limit of a %2.")
                                     .arg(m_r.name().toString(), limit));
    }

    // Accepts the two spellings of a true xs:boolean. A missing attribute gives an empty value and
    // so counts as not nil.
    bool isNil() const
    {
        const QStringView nil = m_r.attributes().value(XmlSchemaInstanceNamespace, QLatin1String("nil"));
        return nil == u"true" || nil == u"1";
    }

    void readRecordContent(DataContract& record)
    {
        const ContractDescription& type = record.ContractType();
        std::size_t next = 0;
        while (m_r.readNextStartElement()) {
            // `next` is the index after the last match: after field 2 it is 3, which is where the
            // following element belongs when the members come in declaration order. Only the local
            // name is passed, so the element's namespace plays no part.
            const qsizetype index = type.FindField(m_r.name(), next);
            if (index < 0) {
                // Without the skip, the loop would step into the unknown element and take its
                // children for fields of this record.
                m_r.skipCurrentElement();
                continue;
            }
            next = std::size_t(index) + 1;
            const FieldDescription& field = *type.Fields()[index];
            readValue(field, field.storage(record), type);
        }
        throwIfFailed();
    }

    [[noreturn]] void throwWrongValue(const FieldDescription& field, const ContractDescription& type,
                                      QStringView text, const char* xsdType) const
    {
        throw Error(QStringLiteral("The element %1 of %2 holds \"%3\", which is not a valid %4.")
                        .arg(QString(field.name), type.Name(), quoted(text), QLatin1String(xsdType)));
    }

    [[noreturn]] void throwNil(const FieldDescription& field, const ContractDescription& type) const
    {
        throw Error(QStringLiteral("The element %1 of %2 is marked nil, but its value cannot be missing.")
                        .arg(QString(field.name), type.Name()));
    }

    // The conversion has already run when this is called, even for a null text. Testing the text
    // first makes a nil element report a missing value and not a malformed one.
    template<class T>
    T parse(const FieldDescription& field, const ContractDescription& type, const QString& text,
            std::optional<T> value, const char* xsdType) const
    {
        if (text.isNull())
            throwNil(field, type);
        if (!value)
            throwWrongValue(field, type, text, xsdType);
        return *value;
    }

    void readValue(const FieldDescription& field, void* storage, const ContractDescription& type)
    {
        switch (field.kind) {
        case FieldKind::Text:
            as<QString>(storage) = readText();
            break;
        case FieldKind::Bytes: {
            const QString text = readText();
            // Nil gives a null array, the same state that the writer turns into nil.
            if (text.isNull()) {
                as<QByteArray>(storage) = QByteArray();
                break;
            }
            as<QByteArray>(storage) = parse(field, type, text, XsdText::ToBytes(text), "xs:base64Binary");
            // Measures the decoded bytes, while readText has already held the Base64 text to the
            // string limit. 400 characters without padding are 300 bytes here.
            if (as<QByteArray>(storage).size() > m_quotas.MaxArrayLength)
                throwQuota(QStringLiteral("byte array of %1 bytes").arg(m_quotas.MaxArrayLength));
            break;
        }
        case FieldKind::Int:
        case FieldKind::Enum: {
            const QString text = readText();
            as<qint32>(storage) = parse(field, type, text, XsdText::ToInt(text), "xs:int");
            break;
        }
        case FieldKind::Bool: {
            const QString text = readText();
            as<bool>(storage) = parse(field, type, text, XsdText::ToBool(text), "xs:boolean");
            break;
        }
        case FieldKind::Float: {
            const QString text = readText();
            as<float>(storage) = parse(field, type, text, XsdText::ToFloat(text), "xs:float");
            break;
        }
        case FieldKind::Double: {
            const QString text = readText();
            as<double>(storage) = parse(field, type, text, XsdText::ToDouble(text), "xs:double");
            break;
        }
        case FieldKind::DateTime: {
            const QString text = readText();
            as<DateTime>(storage) = parse(field, type, text, DateTime::FromXmlText(text), "xs:dateTime");
            break;
        }
        case FieldKind::NullableDateTime: {
            const QString text = readText();
            auto& value = as<std::optional<DateTime>>(storage);
            // Only nil clears the value. An empty element has a non-null text, which goes on to
            // the parser and fails as an invalid date-time.
            if (text.isNull())
                value.reset();
            else
                value = parse(field, type, text, DateTime::FromXmlText(text), "xs:dateTime");
            break;
        }
        case FieldKind::NullableInt: {
            const QString text = readText();
            auto& value = as<std::optional<qint32>>(storage);
            if (text.isNull())
                value.reset();
            else
                value = parse(field, type, text, XsdText::ToInt(text), "xs:int");
            break;
        }
        case FieldKind::Record:
            // Recurses with a Scope of its own, so nested records count towards the depth limit.
            as<std::shared_ptr<DataContract>>(storage) = readRecordElement(field.itemType());
            break;
        case FieldKind::List:
            as<std::shared_ptr<ContractList>>(storage) = readListElement(field.makeList);
            break;
        }
    }

    QXmlStreamReader& m_r;
    const ContractRegistry* m_known;
    const ReaderQuotas m_quotas;
    // One entry for each record or list element now open, innermost last, after the optional entry
    // for the ancestors.
    QList<QXmlStreamNamespaceDeclarations> m_scopes;
};

} // namespace

// An unprefixed name resolves to the default namespace, so "Point" is enough when the namespaces
// agree. Otherwise "t" is bound on this element and the value becomes "t:Point". Must be called
// before the element gets any content.
void DataContractXml::WriteTypeAttribute(XmlWriter& writer, const ContractDescription& type, QStringView defaultNs)
{
    if (type.Namespace() == defaultNs) {
        writer.Attribute(u"i:type", type.Name());
        return;
    }
    writer.Namespace(u"t", type.Namespace());
    writer.Attribute(u"i:type", QStringLiteral("t:") + type.Name());
}

// Binds "i" once for the whole subtree, on which every nested nil and i:type relies. Without
// `declared`, the record's own class stands in for the slot, so no i:type is written on this
// element.
void DataContractXml::WriteElement(XmlWriter& writer, QStringView elementName, QStringView ns,
                                   const DataContract* record, const ContractDescription* declared)
{
    writer.StartElement(elementName);
    writer.DefaultNamespace(ns);
    writer.Namespace(u"i", XmlSchemaInstanceNamespaceText());
    if (record)
        WriteRecordContent(writer, record, declared ? *declared : record->ContractType(), ns);
    else
        writer.Attribute(u"i:nil", u"true");
    writer.EndElement();
}

void DataContractXml::WriteRecordContent(XmlWriter& writer, const DataContract* record,
                                         const ContractDescription& declared, QStringView defaultNs)
{
    Writer(writer).writeRecord(record, declared, defaultNs.toString());
}

void DataContractXml::WriteListContent(XmlWriter& writer, const ContractList* list, QStringView defaultNs)
{
    Writer(writer).writeList(list, defaultNs.toString());
}

// The root is named after the record's actual class and carries no i:type, so reading it back
// needs that class's description.
QByteArray DataContractXml::ToXml(const DataContract& record)
{
    XmlWriter writer;
    const ContractDescription& type = record.ContractType();
    WriteElement(writer, type.Name(), type.Namespace(), &record);
    return writer.Take();
}

// The new Reader knows only declarations on this element and below. Prefixes bound on ancestors
// must come in through the options.
std::shared_ptr<DataContract> DataContractXml::ReadElement(QXmlStreamReader& reader, const ContractDescription& type,
                                                           const ReadOptions& options)
{
    return Reader(reader, options).readRecordElement(type);
}

std::shared_ptr<ContractList> DataContractXml::ReadListElement(QXmlStreamReader& reader,
                                                               std::shared_ptr<ContractList> (*makeList)(),
                                                               const ReadOptions& options)
{
    return Reader(reader, options).readListElement(makeList);
}

QString DataContractXml::ReadText(QXmlStreamReader& reader, const ReadOptions& options)
{
    return Reader(reader, options).readText();
}

// Reads without limits, as the default options set none. The root's name is not compared with the
// class, and a root marked nil gives a null result.
std::shared_ptr<DataContract> DataContractXml::FromXml(const QByteArray& xml, const ContractDescription& type,
                                                       const ContractRegistry* known)
{
    QXmlStreamReader reader(xml);
    ReadOptions options;
    options.Known = known;
    Reader in(reader, options);
    // No start element can mean broken XML or none at all. The parse error is tested first because
    // it carries the position.
    if (!reader.readNextStartElement()) {
        in.throwIfFailed();
        throw Error(QStringLiteral("The XML text holds no element."));
    }
    std::shared_ptr<DataContract> record = in.readRecordElement(type);
    // The record is complete here, but the rest is read as well so that malformed text after the
    // root still fails the call.
    while (!reader.atEnd())
        reader.readNext();
    in.throwIfFailed();
    return record;
}

} // namespace penmark::soap
