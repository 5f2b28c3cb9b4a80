#include "app/foundation/RequestTextReader.h"

#include "deployment/RequestTexts.h"
#include "platform/core/Error.h"

#include <QCoreApplication>

#include <zlib.h>

namespace penmark {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("RequestTextReader", text);
}

// Hands out gzip (or zlib) data decompressed, one piece at a time, so that
// the XML reader can refuse a text before all of it is decompressed.
class Inflater
{
public:
    static constexpr qsizetype PieceSize = 256 * 1024;

    explicit Inflater(const QByteArray& data)
        : m_data(data)
    {
        // 15 window bits + 32: gzip or zlib header, detected automatically.
        if (inflateInit2(&m_stream, 15 + 32) != Z_OK)
            throw Error(tr("The decompressor cannot start."));
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(m_data.constData()));
        m_stream.avail_in = uInt(m_data.size());
    }
    ~Inflater() { inflateEnd(&m_stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // The next piece; empty once the compressed data has ended.
    QByteArray Next()
    {
        if (m_done)
            return QByteArray();
        QByteArray piece(PieceSize, Qt::Uninitialized);
        m_stream.next_out = reinterpret_cast<Bytef*>(piece.data());
        m_stream.avail_out = uInt(piece.size());
        while (m_stream.avail_out > 0 && !m_done) {
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            if (status == Z_STREAM_END)
                m_done = true;
            else if (status == Z_BUF_ERROR) // no progress with room to write: the data ends early
                throw Error(tr("The request is not valid compressed data: it ends early."));
            else if (status != Z_OK)
                throw Error(tr("The request is not valid compressed data: %1")
                                .arg(m_stream.msg ? QString::fromLatin1(m_stream.msg) : tr("unknown error")));
        }
        piece.resize(piece.size() - qsizetype(m_stream.avail_out));
        return piece;
    }

private:
    QByteArray m_data;
    z_stream m_stream{};
    bool m_done = false;
};

// The bytes that `characters` characters of element text can take in XML at
// most: a character is at most 4 bytes of UTF-8 and 10 as a character
// reference (&#x10FFFF;); the end tag and a little markup come on top.
qsizetype textBytes(qsizetype characters)
{
    return characters * 10 + 1024;
}

QString tooLong(const QString& name, qsizetype bound)
{
    return tr("The element %1 is longer than %2 characters.").arg(name).arg(bound);
}

void readElement(SafeXmlReader& reader, RequestElement& element, const RequestTextReader::TextBound& bound)
{
    element.Name = reader.Reader().name().toString();
    const qsizetype longest = bound ? bound(element.Name) : -1;
    // Qt's reader keeps a text until it has all of it: the ceiling stops a
    // long one while it arrives, the check below one made of many pieces.
    const SafeXmlReader::Ceiling outer = reader.ByteCeiling();
    if (longest >= 0) {
        const qsizetype ceiling = reader.BytesTaken() + textBytes(longest);
        if (outer.bytes < 0 || ceiling < outer.bytes)
            reader.SetByteCeiling({ceiling, tooLong(element.Name, longest)});
    }
    for (;;) {
        switch (reader.ReadNext()) {
        case QXmlStreamReader::StartElement:
            // The child is read in place: this element's list does not grow meanwhile.
            element.Children.emplace_back();
            readElement(reader, element.Children.back(), bound);
            break;
        case QXmlStreamReader::Characters:
            element.Text += reader.Reader().text();
            if (longest >= 0 && element.Text.size() > longest)
                throw Error(tooLong(element.Name, longest));
            break;
        case QXmlStreamReader::EndElement:
            reader.SetByteCeiling(outer);
            return;
        default:
            break;
        }
    }
}

// The reader ends a document only after its one root element.
RequestElement readDocument(SafeXmlReader& reader, const RequestTextReader::TextBound& bound)
{
    RequestElement root;
    for (auto type = reader.ReadNext(); type != QXmlStreamReader::EndDocument; type = reader.ReadNext()) {
        if (type == QXmlStreamReader::StartElement)
            readElement(reader, root, bound);
    }
    return root;
}

} // namespace

const RequestElement* RequestElement::Child(QLatin1String name) const
{
    for (const RequestElement& child : Children) {
        if (child.Name == name)
            return &child;
    }
    return nullptr;
}

RequestElement RequestTextReader::Read(const QString& requestText, const SafeXmlReader::Limits& limits,
                                       const TextBound& bound)
{
    auto decoded = QByteArray::fromBase64Encoding(requestText.trimmed().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        throw Error(tr("The request is not Base64 text."));
    const QByteArray bytes = std::move(decoded.decoded);
    if (bytes.startsWith(QByteArrayView(deployment::request::XmlPrefix.data(), deployment::request::XmlPrefix.size())))
        return Parse(bytes, limits, bound);
    auto inflater = std::make_shared<Inflater>(bytes);
    SafeXmlReader reader([inflater] { return inflater->Next(); }, limits);
    return readDocument(reader, bound);
}

RequestElement RequestTextReader::Parse(const QByteArray& xml, const SafeXmlReader::Limits& limits,
                                        const TextBound& bound)
{
    SafeXmlReader reader(xml, limits);
    return readDocument(reader, bound);
}

} // namespace penmark
