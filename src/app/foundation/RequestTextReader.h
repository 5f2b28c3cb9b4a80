#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QList>
#include <QString>

namespace penmark {

// An element of a request definition: its name, its text (the character data
// directly inside it) and its child elements in document order.
struct RequestElement
{
    QString Name;
    QString Text;
    QList<RequestElement> Children;

    // The first child with the name, or null.
    const RequestElement* Child(QLatin1String name) const;
};

// The decoding steps of a request text. Every member throws penmark::Error
// with a message that never quotes the request.
class RequestTextReader
{
public:
    // Decompressed request definitions larger than this are refused.
    static constexpr qsizetype MaxInflatedSize = qsizetype(64) * 1024 * 1024;

    // Base64 text -> UTF-8 XML text. When the decoded text does not start
    // with the XML prefix, the bytes are gzip data and are decompressed.
    static QString Decode(const QString& requestText);

    // The gzip (or zlib) data decompressed; throws when it is not valid
    // compressed data or would inflate beyond `limit` bytes.
    static QByteArray Gunzip(const QByteArray& data, qsizetype limit = MaxInflatedSize);

    // The element tree of an XML text. Document type declarations are
    // refused (so no entity is ever defined or resolved from outside), as are
    // elements nested deeper than 32 levels.
    static RequestElement Parse(const QString& xml);
};

} // namespace penmark
