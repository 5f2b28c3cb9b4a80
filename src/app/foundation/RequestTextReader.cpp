#include "app/foundation/RequestTextReader.h"

#include "deployment/RequestTexts.h"
#include "platform/core/Error.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <zlib.h>

namespace penmark {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("RequestTextReader", text);
}

constexpr int MaxDepth = 32;

QString utf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw Error(tr("The request is not UTF-8 text."));
    return text;
}

void readElement(QXmlStreamReader& reader, RequestElement& element, int depth)
{
    if (depth > MaxDepth)
        throw Error(tr("The request nests its elements too deeply."));
    element.Name = reader.name().toString();
    while (!reader.atEnd()) {
        reader.readNext();
        switch (reader.tokenType()) {
        case QXmlStreamReader::StartElement: {
            RequestElement child;
            readElement(reader, child, depth + 1);
            element.Children.append(std::move(child));
            break;
        }
        case QXmlStreamReader::Characters:
            element.Text += reader.text();
            break;
        case QXmlStreamReader::EntityReference:
            throw Error(tr("The request uses an undeclared entity."));
        case QXmlStreamReader::EndElement:
            return;
        default:
            break;
        }
    }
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

QString RequestTextReader::Decode(const QString& requestText)
{
    const auto decoded = QByteArray::fromBase64Encoding(requestText.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        throw Error(tr("The request is not Base64 text."));
    if (decoded.decoded.startsWith(QByteArray(deployment::request::XmlPrefix.data(),
                                              deployment::request::XmlPrefix.size())))
        return utf8(decoded.decoded);
    return utf8(Gunzip(decoded.decoded));
}

QByteArray RequestTextReader::Gunzip(const QByteArray& data, qsizetype limit)
{
    z_stream stream{};
    // 15 window bits + 32: gzip or zlib header, detected automatically.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        throw Error(tr("The decompressor cannot start."));
    QByteArray out;
    char buffer[64 * 1024];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            const QString message = stream.msg ? QString::fromLatin1(stream.msg) : tr("unexpected end of data");
            inflateEnd(&stream);
            throw Error(tr("The request is not valid compressed data: %1").arg(message));
        }
        const qsizetype produced = qsizetype(sizeof buffer - stream.avail_out);
        if (out.size() + produced > limit) {
            inflateEnd(&stream);
            throw Error(tr("The request inflates beyond %1 MiB and is refused.").arg(limit / (1024 * 1024)));
        }
        out.append(buffer, produced);
        if (status == Z_OK && produced == 0 && stream.avail_in == 0) {
            inflateEnd(&stream);
            throw Error(tr("The request is not valid compressed data: it ends early."));
        }
    }
    inflateEnd(&stream);
    return out;
}

RequestElement RequestTextReader::Parse(const QString& xml)
{
    QXmlStreamReader reader(xml);
    RequestElement root;
    bool haveRoot = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.tokenType() == QXmlStreamReader::DTD)
            throw Error(tr("The request contains a document type declaration, which is not accepted."));
        if (reader.tokenType() == QXmlStreamReader::StartElement) {
            if (haveRoot)
                throw Error(tr("The request has more than one root element."));
            readElement(reader, root, 1);
            haveRoot = true;
        }
    }
    if (reader.hasError())
        throw Error(tr("The request is not well-formed XML (line %1): %2")
                        .arg(reader.lineNumber())
                        .arg(reader.errorString()));
    if (!haveRoot)
        throw Error(tr("The request has no root element."));
    return root;
}

} // namespace penmark
