#pragma once

#include <QByteArray>
#include <QXmlStreamReader>

#include <functional>

namespace penmark {

// The one way the application reads XML that comes from outside (request
// texts, the stored configuration): a QXmlStreamReader whose every token goes
// through the same checks, so that what is accepted is decided in one place.
//   - A document type declaration is refused, so no entity is ever declared
//     and none can expand; a reference to an undeclared entity is refused too.
//   - The text is UTF-8, whatever its XML declaration names.
//   - The text's size, the number of elements, their nesting and the length
//     of element names are bounded (Limits); the reader refuses at the first
//     step beyond a bound.
// Every refusal throws penmark::Error whose message does not carry the text
// (a malformed text's message may name an element or entity, as Qt's reader
// words it).
class SafeXmlReader
{
public:
    struct Limits
    {
        // UTF-8 bytes of the whole text.
        qsizetype maxBytes = qsizetype(64) * 1024 * 1024;
        // Elements of the whole document, the root included.
        qsizetype maxElements = 100'000;
        // Nesting of elements; the root is at depth 1.
        int maxDepth = 32;
        // Characters of an element's qualified name.
        qsizetype maxNameLength = 256;
    };

    // Hands out the text piece by piece; an empty piece ends it.
    using Source = std::function<QByteArray()>;

    // Reads the whole text given.
    explicit SafeXmlReader(const QByteArray& utf8, const Limits& limits);
    // Reads the text that `source` hands out, asking for the next piece only
    // once the reader has used up the one before.
    explicit SafeXmlReader(Source source, const Limits& limits);

    // The next token: never DTD, EntityReference or Invalid, for those throw,
    // as do malformed XML, a step beyond a limit and a text that ends before
    // its document does. EndDocument once the document is complete.
    QXmlStreamReader::TokenType ReadNext();

    // The current token's name, text, attributes, position.
    const QXmlStreamReader& Reader() const { return m_reader; }
    // Elements open at the current token (a start tag counts, its end tag not).
    int Depth() const { return m_depth; }

private:
    QByteArray nextPiece();
    bool feed();
    void check();
    void checkTail();

    QXmlStreamReader m_reader;
    Source m_source;
    Limits m_limits;
    qsizetype m_bytes = 0;
    qsizetype m_elements = 0;
    int m_depth = 0;
};

} // namespace penmark
