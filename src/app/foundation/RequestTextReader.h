#pragma once

#include "app/foundation/SafeXmlReader.h"

#include <QByteArray>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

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

// Reads request texts into element trees. Every member throws penmark::Error
// with a message that does not carry the request (at most a name that the
// XML reader quotes).
//
// The XML is read through SafeXmlReader (by default with its default limits):
// no document type declaration, UTF-8, and bounded in size (plain or
// decompressed), element count, nesting and name length. Compressed data is
// decompressed piece by piece while the XML is read, so a text beyond a bound
// is refused after decompressing little more than the bound allows.
//
// A TextBound caps the text of elements by name while they are read: an
// element whose text grows beyond its bound refuses the request at once, after
// reading not much more than the bound, however long the text goes on.
class RequestTextReader
{
public:
    // The most characters (UTF-16 code units, as QString counts them) that
    // the text of an element with this name may have; negative for no bound
    // beyond the reader's limits.
    using TextBound = std::function<qsizetype(QStringView name)>;

    // Base64 text -> element tree. When the decoded bytes start with the XML
    // prefix they are the UTF-8 XML text itself; otherwise they are gzip (or
    // zlib) data of it.
    static RequestElement Read(const QString& requestText, const SafeXmlReader::Limits& limits = {},
                               const TextBound& bound = {});

    // The element tree of a UTF-8 XML text.
    static RequestElement Parse(const QByteArray& xml, const SafeXmlReader::Limits& limits = {},
                                const TextBound& bound = {});
};

} // namespace penmark
