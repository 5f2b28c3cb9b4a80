/*
 * Turns the arguments of an operation into a SOAP request and an answer back into a value or a
 * thrown fault. Writing checks the argument count, then opens the envelope, body and request
 * elements and writes each argument by the kind its parameter declares. Reading is one forward
 * pass of ResponseReader: enterBody comes first, then atFault, then either throwFault or
 * readResult. On the way down the reader collects the namespace declarations of the enclosing
 * elements, which the value readers receive with the options. Records and lists are left to
 * DataContractXml in both directions.
 */
#include "platform/soap/SoapEnvelope.h"

#include "platform/soap/FaultException.h"
#include "platform/soap/SoapErrors.h"
#include "platform/soap/XsdText.h"

#include <QXmlStreamReader>
#include <QHash>
#include <QXmlStreamWriter>

#include <optional>

namespace penmark::soap {

namespace {

// Converted once, on first use, since the writer and the comparisons need the text for each
// message.
const QString& envelopeNamespace()
{
    static const QString text(SoapEnvelopeNamespace);
    return text;
}

const QString& instanceNamespace()
{
    static const QString text(XmlSchemaInstanceNamespace);
    return text;
}

// Longest part of an answer quoted in an error message.
constexpr qsizetype QuotedLimit = 80;

// Keeps error messages short whatever the service sent: 80 characters are quoted whole, 81 become
// the first 80 and three dots.
QString quoted(QStringView text)
{
    return text.size() <= QuotedLimit ? text.toString() : text.left(QuotedLimit).toString() + QStringLiteral("...");
}

QString kindName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Text:
        return QStringLiteral("a text");
    case ValueKind::Int:
        return QStringLiteral("an integer");
    case ValueKind::Bool:
        return QStringLiteral("a boolean");
    case ValueKind::Record:
        return QStringLiteral("a record");
    case ValueKind::List:
        return QStringLiteral("a list");
    }
    // Reached just for a number outside the enumerators.
    return QString();
}

[[noreturn]] void throwArgumentMismatch(const OperationDescription& operation, qsizetype index,
                                        const ParameterDescription& parameter)
{
    throw InvalidOperationError(QStringLiteral("Argument %1 of %2 must be %3.")
                                    .arg(index)
                                    .arg(operation.Name, kindName(parameter.Kind)));
}

// The index must be within Parameters, which WriteRequest ensures by comparing the counts first. A
// mismatch throws in the middle of the message, and the unfinished writer is dropped with it.
void writeArgument(XmlWriter& writer, const OperationDescription& operation, qsizetype index,
                   const SoapValue& argument)
{
    const ParameterDescription& parameter = operation.Parameters[std::size_t(index)];
    writer.StartElement(QStringLiteral("o:") + parameter.ElementName);
    // A null integer or boolean is not written as nil: it goes on to the switch, where get_if
    // finds no number or flag and the mismatch is thrown.
    if (IsNullValue(argument) && parameter.Kind != ValueKind::Int && parameter.Kind != ValueKind::Bool) {
        writer.Attribute(u"i:nil", u"true");
        writer.EndElement();
        return;
    }
    switch (parameter.Kind) {
    case ValueKind::Text: {
        // A null text has been handled above, so an empty but non-null text arrives here and gives
        // an element without i:nil.
        const auto* text = std::get_if<QString>(&argument);
        if (!text)
            throwArgumentMismatch(operation, index, parameter);
        writer.Text(*text);
        break;
    }
    case ValueKind::Int: {
        const auto* number = std::get_if<qint32>(&argument);
        if (!number)
            throwArgumentMismatch(operation, index, parameter);
        writer.PlainText(QByteArray::number(*number));
        break;
    }
    case ValueKind::Bool: {
        const auto* flag = std::get_if<bool>(&argument);
        if (!flag)
            throwArgumentMismatch(operation, index, parameter);
        writer.PlainText(XsdText::FromBool(*flag));
        break;
    }
    case ValueKind::Record: {
        const auto* record = std::get_if<std::shared_ptr<DataContract>>(&argument);
        // The pointer can be dereferenced because null records were written as nil above. IsA also
        // admits a record of a class derived from the declared one.
        if (!record || !(*record)->ContractType().IsA(*parameter.ItemType))
            throwArgumentMismatch(operation, index, parameter);
        const QString& contractNs = parameter.ItemType->Namespace();
        // Declared on the argument's own element, which keeps its o: prefix, so that the
        // unprefixed members inside fall into the contract's namespace.
        writer.DefaultNamespace(contractNs);
        DataContractXml::WriteRecordContent(writer, record->get(), *parameter.ItemType, contractNs);
        break;
    }
    case ValueKind::List: {
        const auto* list = std::get_if<std::shared_ptr<ContractList>>(&argument);
        // Compares the item class of the list itself, so an empty list of an unrelated class is
        // refused too.
        if (!list || !(*list)->ItemType().IsA(*parameter.ItemType))
            throwArgumentMismatch(operation, index, parameter);
        const QString& contractNs = parameter.ItemType->Namespace();
        writer.DefaultNamespace(contractNs);
        DataContractXml::WriteListContent(writer, list->get(), contractNs);
        break;
    }
    }
    writer.EndElement();
}

// A cursor over one answer. It cannot go back, so each method expects the position the previous
// one left: enterBody stops on the first element in the body, and throwFault and readResult
// consume that element's children.
class ResponseReader
{
public:
    ResponseReader(const QByteArray& message, XmlReadOptions options)
        : m_r(message)
        , m_options(std::move(options))
    {
    }

    // Moves to the first element inside the body (the response or a fault).
    // Returns false when the body is empty.
    bool enterBody()
    {
        // readNextStartElement also returns false on a parse error; throwNotEnvelope sorts out
        // which case it was.
        if (!m_r.readNextStartElement() || !isEnvelopeElement(u"Envelope"))
            throwNotEnvelope();
        enterScope();
        while (m_r.readNextStartElement()) {
            if (isEnvelopeElement(u"Body")) {
                enterScope();
                // False means an empty body or broken XML, so the caller has to ask throwIfFailed
                // before it reports an empty body.
                return m_r.readNextStartElement();
            }
            // Passes over what precedes the body, such as a header, with all its children.
            m_r.skipCurrentElement();
        }
        throwNotEnvelope();
    }

    bool atFault() const { return isEnvelopeElement(u"Fault"); }

    [[noreturn]] void throwFault()
    {
        QString code;
        QString faultString;
        QString detail;
        // The parts are matched by local name and in whatever order they come; a missing one stays
        // empty. A child element inside faultcode or faultstring makes readElementText raise a
        // parser error, which ends the loop.
        while (m_r.readNextStartElement()) {
            if (m_r.name() == u"faultcode")
                code = m_r.readElementText().trimmed();
            else if (m_r.name() == u"faultstring")
                faultString = m_r.readElementText();
            else if (m_r.name() == u"detail")
                detail = readDetail();
            else
                m_r.skipCurrentElement();
        }
        // Checked before the fault is thrown, so that a fault cut off halfway is reported as
        // malformed XML and not with half its text.
        throwIfFailed();
        throw FaultException(code, faultString, detail);
    }

    SoapValue readResult(const QString& ns, const OperationDescription& operation)
    {
        // The response element must match in name and namespace; the result element below is
        // matched by local name alone.
        if (m_r.name() != operation.ResponseElementName || m_r.namespaceUri() != ns) {
            throw Error(QStringLiteral("The service answered %1 where the answer of %2 was expected.")
                            .arg(quoted(m_r.qualifiedName()), operation.Name));
        }
        enterScope();
        SoapValue result;
        bool found = false;
        while (m_r.readNextStartElement()) {
            // The first match counts. A repeated result element is skipped like an unknown one and
            // cannot overwrite the value.
            if (!found && m_r.name() == operation.Result.ElementName) {
                result = readValue(operation.Result);
                found = true;
            } else {
                m_r.skipCurrentElement();
            }
        }
        // The loop ends alike at the closing tag and at a parse error; this check tells them apart
        // before the value is returned.
        throwIfFailed();
        return result;
    }

    void throwIfFailed() const
    {
        if (m_r.hasError()) {
            throw Error(QStringLiteral("The service's answer is not well-formed XML (line %1, column %2): %3")
                            .arg(m_r.lineNumber())
                            .arg(m_r.columnNumber())
                            .arg(m_r.errorString()));
        }
    }

private:
    bool isEnvelopeElement(QStringView name) const
    {
        return m_r.isStartElement() && m_r.name() == name && m_r.namespaceUri() == envelopeNamespace();
    }

    [[noreturn]] void throwNotEnvelope() const
    {
        throwIfFailed();
        throw Error(QStringLiteral("The service's answer is not a SOAP envelope."));
    }

    // Must be called while the reader stands on the start element, as its declarations are gone
    // after the next read. Outer elements are added before inner ones.
    void enterScope() { m_options.InScope += m_r.namespaceDeclarations(); }

    bool isNil() const
    {
        // Looked up by namespace, so the prefix the service chose does not matter. The two texts
        // are the forms XML Schema allows for true.
        const QStringView nil = m_r.attributes().value(instanceNamespace(), QStringLiteral("nil"));
        return nil == u"true" || nil == u"1";
    }

    template<class T>
    SoapValue scalar(const ParameterDescription& result, std::optional<T> (*parse)(QStringView), const char* xsdType)
    {
        // A nil number or flag becomes no value here; whether that is acceptable is decided when
        // the value is converted to its C++ type.
        if (isNil()) {
            m_r.skipCurrentElement();
            return std::monostate();
        }
        const QString text = m_r.readElementText();
        // Comes before the parsing, so that a number broken off by a parse error is not taken for
        // a whole one or reported as invalid.
        throwIfFailed();
        const std::optional<T> value = parse(text);
        if (!value) {
            throw Error(QStringLiteral("The result %1 holds \"%2\", which is not a valid %3.")
                            .arg(result.ElementName, quoted(text), QLatin1String(xsdType)));
        }
        return *value;
    }

    // Expects the reader on the start element of the result. The declared kind picks the
    // conversion, not what the answer looks like.
    SoapValue readValue(const ParameterDescription& result)
    {
        switch (result.Kind) {
        case ValueKind::Text:
            return DataContractXml::ReadText(m_r, m_options);
        case ValueKind::Int:
            return scalar<qint32>(result, &XsdText::ToInt, "xs:int");
        case ValueKind::Bool:
            return scalar<bool>(result, &XsdText::ToBool, "xs:boolean");
        case ValueKind::Record:
            return DataContractXml::ReadElement(m_r, *result.ItemType, m_options);
        case ValueKind::List:
            return DataContractXml::ReadListElement(m_r, result.MakeList, m_options);
        }
        return std::monostate();
    }

    // The detail element's content: its text when it holds only text,
    // otherwise its content as XML, with the names and prefixes the service
    // wrote (a prefix declared outside the detail is declared again where it
    // is used).
    QString readDetail()
    {
        // Both forms are built side by side, because an element may still follow after some text.
        // "Disk full" alone comes back as that text; <e>5</e> comes back as the XML, and the
        // collected text "5" is dropped.
        QString text;
        QString xml;
        QXmlStreamWriter writer(&xml);
        bool hasElements = false;
        // The namespace each prefix ("" for the default) has in the copy,
        // per open element.
        QList<QHash<QString, QString>> scopes{{{QString(), QString()}}};
        // The bottom entry of scopes stands for the detail element, which is not copied itself.
        // With <e>5</e> inside, the start of e makes two entries, its end goes back to one, and
        // the next end tag is that of detail and stops the loop.
        while (!m_r.atEnd()) {
            m_r.readNext();
            if (m_r.isStartElement()) {
                hasElements = true;
                QHash<QString, QString> scope = scopes.last();
                // Written by qualified name, with the namespaces declared by hand: given a
                // namespace without a known prefix, QXmlStreamWriter would make up a prefix of its
                // own.
                writer.writeStartElement(m_r.qualifiedName().toString());
                for (const QXmlStreamNamespaceDeclaration& declaration : m_r.namespaceDeclarations()) {
                    const QString prefix = declaration.prefix().toString();
                    scope.insert(prefix, declaration.namespaceUri().toString());
                    if (prefix.isEmpty())
                        writer.writeDefaultNamespace(declaration.namespaceUri().toString());
                    else
                        writer.writeNamespace(declaration.namespaceUri().toString(), prefix);
                }
                const QString prefix = m_r.prefix().toString();
                const QString ns = m_r.namespaceUri().toString();
                // True when the binding comes from outside the detail. If the envelope declares a,
                // the first a:e finds no a in scope and declares it; an a:f nested in it inherits
                // the entry and does not declare it again, while a sibling of a:e does.
                if (scope.value(prefix) != ns) {
                    scope.insert(prefix, ns);
                    if (prefix.isEmpty())
                        writer.writeDefaultNamespace(ns);
                    else
                        writer.writeNamespace(ns, prefix);
                }
                // The reader keeps namespace declarations out of attributes(), so none is written
                // twice.
                for (const QXmlStreamAttribute& attribute : m_r.attributes())
                    writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
                scopes.append(scope);
            } else if (m_r.isEndElement()) {
                if (scopes.size() == 1)
                    break;
                scopes.removeLast();
                writer.writeEndElement();
            } else if (m_r.isCharacters()) {
                // Covers CDATA as well, which is copied as escaped text. Comments and processing
                // instructions match no branch and are left out.
                text += m_r.text();
                writer.writeCharacters(m_r.text().toString());
            }
        }
        throwIfFailed();
        return hasElements ? xml : text;
    }

    QXmlStreamReader m_r;
    XmlReadOptions m_options;
};

} // namespace

QByteArray SoapEnvelope::WriteRequest(const QString& ns, const OperationDescription& operation,
                                      const QList<SoapValue>& arguments)
{
    // Checked first because writeArgument indexes Parameters without a check of its own.
    if (std::size_t(arguments.size()) != operation.Parameters.size()) {
        throw InvalidOperationError(QStringLiteral("%1 takes %2 arguments, not %3.")
                                        .arg(operation.Name)
                                        .arg(operation.Parameters.size())
                                        .arg(arguments.size()));
    }
    XmlWriter writer;
    writer.StartElement(QLatin1String("s:Envelope"));
    writer.Namespace(u"s", envelopeNamespace());
    writer.StartElement(QLatin1String("s:Body"));
    writer.StartElement(QStringLiteral("o:") + operation.RequestElementName);
    // Both prefixes are declared once on the request element, since the argument elements use o:
    // and their nil marks use i: without declaring them.
    writer.Namespace(u"o", ns);
    writer.Namespace(u"i", instanceNamespace());
    for (qsizetype i = 0; i < arguments.size(); ++i)
        writeArgument(writer, operation, i, arguments.at(i));
    writer.EndElement(); // request
    writer.EndElement(); // Body
    writer.EndElement(); // Envelope
    return writer.Take();
}

SoapValue SoapEnvelope::ReadResponse(const QString& ns, const OperationDescription& operation,
                                     const QByteArray& message, const XmlReadOptions& options)
{
    ResponseReader reader(message, options);
    if (!reader.enterBody()) {
        // Malformed XML is reported as such before the body is called empty.
        reader.throwIfFailed();
        throw Error(QStringLiteral("The service's answer to %1 has an empty body.").arg(operation.Name));
    }
    // Tested before readResult, which would reject a fault as an answer with the wrong element
    // name.
    if (reader.atFault())
        reader.throwFault();
    return reader.readResult(ns, operation);
}

// Reads no further than the first start tag in the body, so it can be true for a message that
// breaks off later; ReadResponse then reports the malformed XML. What is not an envelope gives
// false instead of an exception.
bool SoapEnvelope::IsFault(const QByteArray& message)
{
    try {
        ResponseReader reader(message, XmlReadOptions{});
        return reader.enterBody() && reader.atFault();
    } catch (const Error&) {
        return false;
    }
}

} // namespace penmark::soap
