/*
 * Builds XML by appending straight to one UTF-8 buffer, m_out, with no tree behind it. A start tag
 * stays unclosed while m_inStartTag is set, so that attributes and declarations can follow;
 * content or EndElement then closes it. Attribute and Namespace append without looking at that
 * flag, so they must come before any content of their element. m_open is a stack of byte ranges in
 * m_out, from which EndElement copies names, so bytes already written must stay where they are.
 */
#include "platform/soap/XmlWriter.h"

namespace penmark::soap {

namespace {

bool needsEscape(char16_t c, bool attribute)
{
    switch (c) {
    case u'&':
    case u'<':
    case u'>':
    case u'"':
    case u'\r':
        return true;
    case u'\n':
    case u'\t':
        // A reader turns a literal line feed or tab in an attribute value into a space; in text
        // both survive as they are.
        return attribute;
    default:
        return false;
    }
}

// Must cover every character needsEscape accepts: one added only there would get the empty default
// and vanish from the output.
const char* reference(char16_t c)
{
    switch (c) {
    case u'&':
        return "&amp;";
    case u'<':
        return "&lt;";
    case u'>':
        return "&gt;";
    case u'"':
        return "&quot;";
    case u'\r':
        return "&#xD;";
    case u'\n':
        return "&#xA;";
    case u'\t':
        return "&#x9;";
    default:
        return "";
    }
}

} // namespace

void XmlWriter::StartElement(QStringView qualifiedName)
{
    closeStartTag();
    m_out += '<';
    const qsizetype offset = m_out.size();
    appendUtf8(qualifiedName);
    // The size is counted in UTF-8 bytes after encoding, since it can differ from the UTF-16
    // length of the name.
    m_open.append({offset, m_out.size() - offset});
    m_inStartTag = true;
}

void XmlWriter::StartElement(QLatin1String qualifiedName)
{
    closeStartTag();
    m_out += '<';
    // The bytes are copied unencoded, so the name must be ASCII for the output to stay UTF-8.
    m_open.append({m_out.size(), qualifiedName.size()});
    m_out.append(qualifiedName.data(), qualifiedName.size());
    m_inStartTag = true;
}

void XmlWriter::DefaultNamespace(QStringView uri)
{
    Attribute(u"xmlns", uri);
}

void XmlWriter::Namespace(QStringView prefix, QStringView uri)
{
    m_out += " xmlns:";
    appendUtf8(prefix);
    m_out += "=\"";
    appendEscaped(uri, true);
    m_out += '"';
}

void XmlWriter::Attribute(QStringView qualifiedName, QStringView value)
{
    m_out += ' ';
    appendUtf8(qualifiedName);
    m_out += "=\"";
    appendEscaped(value, true);
    m_out += '"';
}

void XmlWriter::Text(QStringView text)
{
    closeStartTag();
    appendEscaped(text, false);
}

void XmlWriter::PlainText(QStringView text)
{
    closeStartTag();
    appendUtf8(text);
}

void XmlWriter::PlainText(QByteArrayView ascii)
{
    closeStartTag();
    m_out += ascii;
}

void XmlWriter::EndElement()
{
    if (m_open.isEmpty())
        return;
    const OpenElement element = m_open.takeLast();
    // Still inside the start tag means that nothing was written as content.
    if (m_inStartTag) {
        m_out += "/>";
        m_inStartTag = false;
        return;
    }
    // The name is copied from where the start tag wrote it; the room is
    // made first, so the copy reads from the buffer it writes to.
    m_out.reserve(m_out.size() + element.size + 3);
    m_out += "</";
    m_out.append(QByteArrayView(m_out.constData() + element.offset, element.size));
    m_out += '>';
}

void XmlWriter::closeStartTag()
{
    if (m_inStartTag) {
        m_out += '>';
        m_inStartTag = false;
    }
}

void XmlWriter::appendUtf8(QStringView text)
{
    const qsizetype start = m_out.size();
    // requiredSpace is an upper bound, so the buffer grows to it first and is cut back to the
    // bytes really written.
    m_out.resize(start + m_encoder.requiredSpace(text.size()));
    char* end = m_encoder.appendToBuffer(m_out.data() + start, text);
    m_out.resize(end - m_out.constData());
}

void XmlWriter::appendEscaped(QStringView text, bool attribute)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!needsEscape(c, attribute))
            continue;
        // Writes the unescaped run before the character. For "a<b" this is "a" at i = 1, then
        // "&lt;"; start becomes 2 and the tail "b" follows after the loop.
        appendUtf8(text.mid(start, i - start));
        m_out += reference(c);
        start = i + 1;
    }
    appendUtf8(text.mid(start));
}

} // namespace penmark::soap
