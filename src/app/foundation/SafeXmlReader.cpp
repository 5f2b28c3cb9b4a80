/*
 * Pulls XML text from a source, passes it to a QXmlStreamReader in slices and checks each token
 * before handing it out. ReadNext asks for a token first; only when the parser runs out of input
 * does feed pass on another slice, fetching a new piece through nextPiece once the current one is
 * used up. Size is counted per piece, the ceiling is tested per slice, and elements and depth are
 * counted per token. When the document ends, checkTail inspects whatever was not yet fed.
 */
#include "app/foundation/SafeXmlReader.h"

#include "platform/core/Error.h"

#include <QCoreApplication>

namespace penmark {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("SafeXmlReader", text);
}

QString tooLarge(const SafeXmlReader::Limits& limits)
{
    return tr("The XML text is larger than %1 MiB.").arg(QString::number(double(limits.maxBytes) / (1024 * 1024), 'g', 3));
}

} // namespace

SafeXmlReader::SafeXmlReader(const QByteArray& utf8, const Limits& limits)
    : m_limits(limits)
{
    // Refuses up front; nextPiece would find the same excess, but only during reading.
    if (utf8.size() > limits.maxBytes)
        throw Error(tooLarge(limits));
    // One piece, which feed() slices like any other (Qt's reader is far
    // slower on one large piece).
    m_source = [utf8, given = false]() mutable {
        if (given)
            return QByteArray();
        given = true;
        return utf8;
    };
    // A text given as QString data locks the reader to UTF-8; every piece
    // after it is read as UTF-8, whatever the XML declaration names.
    m_reader.addData(QString());
}

SafeXmlReader::SafeXmlReader(Source source, const Limits& limits)
    : m_source(std::move(source))
    , m_limits(limits)
{
    m_reader.addData(QString());
}

QByteArray SafeXmlReader::nextPiece()
{
    if (!m_source)
        return QByteArray();
    QByteArray piece = m_source();
    if (piece.isEmpty()) {
        // Dropping the source releases what it captured and makes the end final: later calls
        // return empty without asking it again.
        m_source = nullptr;
        return piece;
    }
    m_bytes += piece.size();
    if (m_bytes > m_limits.maxBytes)
        throw Error(tooLarge(m_limits));
    return piece;
}

bool SafeXmlReader::feed()
{
    // Tested only when the parser needs more, so an element that ends within the bytes already
    // held still passes. As the test comes before the slice is added, the total can pass the
    // ceiling by less than one slice.
    if (m_ceiling.bytes >= 0 && m_taken >= m_ceiling.bytes)
        throw Error(m_ceiling.refusal);
    if (m_pieceOffset >= m_piece.size()) {
        m_piece = nextPiece();
        m_pieceOffset = 0;
        if (m_piece.isEmpty())
            return false;
    }
    // A piece of 40,000 bytes goes out as 16,384, 16,384 and 7,232.
    const qsizetype size = std::min(SliceSize, m_piece.size() - m_pieceOffset);
    m_reader.addData(m_piece.sliced(m_pieceOffset, size));
    m_pieceOffset += size;
    m_taken += size;
    return true;
}

QXmlStreamReader::TokenType SafeXmlReader::ReadNext()
{
    for (;;) {
        const QXmlStreamReader::TokenType type = m_reader.readNext();
        if (type == QXmlStreamReader::Invalid) {
            // Running out of input is the one error the parser recovers from: after addData it
            // resumes where it stopped. If feed has nothing left, the error stands and the next
            // test reports the text as cut short.
            if (m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && feed())
                continue;
            if (m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                throw Error(tr("The XML text ends before its document does."));
            throw Error(tr("The XML text is not well-formed (line %1): %2")
                            .arg(m_reader.lineNumber())
                            .arg(m_reader.errorString()));
        }
        if (type == QXmlStreamReader::EndDocument)
            checkTail();
        check();
        return type;
    }
}

void SafeXmlReader::check()
{
    switch (m_reader.tokenType()) {
    case QXmlStreamReader::DTD:
        throw Error(tr("The XML text contains a document type declaration, which is not accepted."));
    case QXmlStreamReader::EntityReference:
        throw Error(tr("The XML text uses an undeclared entity."));
    case QXmlStreamReader::StartElement:
        if (++m_elements > m_limits.maxElements)
            throw Error(tr("The XML text has more than %1 elements.").arg(m_limits.maxElements));
        // Raised before the comparison, so with a maxDepth of 32 the 32nd level passes and the
        // 33rd throws. A self-closing element also yields an end token, which brings the depth
        // back down.
        if (++m_depth > m_limits.maxDepth)
            throw Error(tr("The XML text nests its elements more than %1 levels deep.").arg(m_limits.maxDepth));
        if (m_reader.qualifiedName().size() > m_limits.maxNameLength)
            throw Error(tr("The XML text has an element name longer than %1 characters.").arg(m_limits.maxNameLength));
        break;
    case QXmlStreamReader::EndElement:
        --m_depth;
        break;
    default:
        break;
    }
}

void SafeXmlReader::checkTail()
{
    // The document ended where a slice did. What follows may only be what
    // may follow a root element (white space, comments, processing
    // instructions): read it behind a root element of its own.
    QByteArray tail = m_piece.sliced(m_pieceOffset);
    m_piece.clear();
    m_pieceOffset = 0;
    // These bytes still count against maxBytes, which bounds the tail gathered in memory.
    for (QByteArray piece = nextPiece(); !piece.isEmpty(); piece = nextPiece())
        tail += piece;
    if (tail.isEmpty())
        return;
    QXmlStreamReader reader;
    reader.addData(QString());
    // White space or comments alone would fail as a document without a root; behind the added root
    // they are legal, while a second element or stray text is an error.
    reader.addData(QByteArray("<r/>") + tail);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.error() != QXmlStreamReader::NoError)
        throw Error(tr("The XML text has content after its root element."));
}

} // namespace penmark
