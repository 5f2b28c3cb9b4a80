#pragma once

#include <QByteArray>
#include <QString>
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
//
// Qt's reader hands out a text or a comment only once it has seen all of it,
// keeping it meanwhile. So that a reader can stop a long run early, the text
// goes to Qt's reader in slices of at most SliceSize bytes, and a byte
// ceiling (SetByteCeiling) refuses the text once the reader would need more
// than the ceiling allows to finish what it is in.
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

    // The most bytes given to Qt's reader at once.
    static constexpr qsizetype SliceSize = 16 * 1024;

    // An end to the bytes the reader may take in: once BytesTaken() has
    // reached `bytes` and the reader needs more, it throws Error(`refusal`).
    // A negative `bytes` sets no end.
    struct Ceiling
    {
        qsizetype bytes = -1;
        QString refusal;
    };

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

    // Bytes of the text handed to Qt's reader so far.
    qsizetype BytesTaken() const { return m_taken; }
    // A part of the text that must end within a number of bytes sets a
    // ceiling when it starts (BytesTaken() plus that number) and puts the
    // one before back when it ends. What Qt's reader holds but has not read
    // yet when the ceiling is set is not counted, so a part that ends within
    // its bytes is never refused, and one that does not is refused with at
    // most two slices more read.
    const Ceiling& ByteCeiling() const { return m_ceiling; }
    void SetByteCeiling(Ceiling ceiling) { m_ceiling = std::move(ceiling); }

private:
    QByteArray nextPiece();
    bool feed();
    void check();
    void checkTail();

    QXmlStreamReader m_reader;
    Source m_source;
    Limits m_limits;
    qsizetype m_bytes = 0;
    // The piece being sliced, and how much of it went to Qt's reader.
    QByteArray m_piece;
    qsizetype m_pieceOffset = 0;
    qsizetype m_taken = 0;
    Ceiling m_ceiling;
    qsizetype m_elements = 0;
    int m_depth = 0;
};

} // namespace penmark
