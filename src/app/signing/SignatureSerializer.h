#pragma once

#include "app/signing/SignatureBinaryFormat.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace penmark {

// Serializes a record graph into the binary object format behind a text.
class SignatureSerializer
{
public:
    SignatureSerializer() = default;

    // The UTF-8 bytes of `prefix` (no byte-order mark, no length, no
    // terminator) directly followed by the complete binary stream of `graph`
    // (anything SignatureBinaryFormat::Serialize takes). Lets no failure
    // escape: a failure is logged and yields a null QByteArray.
    template<typename Graph>
    static QByteArray SerializeWithTextPrefix(const Graph& graph, const QString& prefix)
    {
        return SerializeGraphWithTextPrefix([&graph] { return SignatureBinaryFormat::Serialize(graph); }, prefix);
    }

    // The same with the graph's serialization given as a function.
    static QByteArray SerializeGraphWithTextPrefix(const std::function<QByteArray()>& serializeGraph,
                                                   const QString& prefix);

    struct TextPrefixed
    {
        QString Prefix;
        QByteArray Stream;
    };

    // Splits prefixed data back into its text and its stream. Nothing marks
    // where the text ends; the stream begins with the header record's type
    // byte 0, which UTF-8 text never holds, so the text ends at the first 0
    // byte. nrbf::FormatError when there is no stream or the text is no UTF-8.
    static TextPrefixed SplitTextPrefix(const QByteArray& data);
};

} // namespace penmark
