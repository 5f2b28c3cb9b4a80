#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringEncoder>
#include <QStringView>

namespace penmark::soap {

// A small, fast XML writer into UTF-8 bytes for the messages the SOAP layer
// builds. Names are written as given (qualified names with their prefix);
// namespace declarations are written where the caller asks for them. Text
// is escaped (&, <, >, " and a carriage return as &#xD;, which a reader
// would otherwise turn into a line feed); attribute values the same, with
// line feed and tab as references too. An element without content is
// written as an empty-element tag; one whose content is an empty text as a
// start and an end tag.
class XmlWriter
{
public:
    XmlWriter() = default;

    void StartElement(QStringView qualifiedName);
    void StartElement(QLatin1String qualifiedName);
    // Declarations and attributes of the element just started.
    void DefaultNamespace(QStringView uri);
    void Namespace(QStringView prefix, QStringView uri);
    void Attribute(QStringView qualifiedName, QStringView value);
    void Text(QStringView text);
    // Text that needs no escaping (Base64, numbers, date-time texts).
    void PlainText(QStringView text);
    void PlainText(QByteArrayView ascii);
    void EndElement();

    // The document so far (every element must be ended).
    const QByteArray& Data() const { return m_out; }
    QByteArray Take() { return std::move(m_out); }
    void Reserve(qsizetype bytes) { m_out.reserve(bytes); }

private:
    void closeStartTag();
    void appendUtf8(QStringView text);
    void appendEscaped(QStringView text, bool attribute);

    QByteArray m_out;
    // Where the name of each open element stands in m_out.
    struct OpenElement
    {
        qsizetype offset;
        qsizetype size;
    };
    QList<OpenElement> m_open;
    bool m_inStartTag = false;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
};

} // namespace penmark::soap
