/*
 * Joins a text and a binary stream without a separator and splits them again. The two directions
 * fail differently: joining logs the failure and returns a null array, while splitting throws.
 */
#include "app/signing/SignatureSerializer.h"

#include "app/foundation/AppLog.h"
#include "platform/core/Error.h"
#include "platform/nrbf/FormatError.h"

#include <QStringDecoder>

namespace penmark {

namespace {
const QString SerializeFailedText = QStringLiteral("Could not serialize the signature points:");
}

QByteArray SignatureSerializer::SerializeGraphWithTextPrefix(const std::function<QByteArray()>& serializeGraph,
                                                             const QString& prefix)
{
    try {
        const QByteArray stream = serializeGraph();
        const QByteArray text = prefix.toUtf8();
        QByteArray result;
        result.reserve(text.size() + stream.size());
        result.append(text);
        result.append(stream);
        return result;
    } catch (const std::exception& error) {
        AppLog::Failure(SerializeFailedText, error);
        return QByteArray();
    }
}

SignatureSerializer::TextPrefixed SignatureSerializer::SplitTextPrefix(const QByteArray& data)
{
    // With "pen" in front, the first 0 byte is at index 3: bytes 0 to 2 are the text, and the
    // stream keeps its leading 0.
    const qsizetype streamStart = data.indexOf('\0');
    if (streamStart < 0)
        throw nrbf::FormatError(QStringLiteral("The point data holds no binary stream behind its text."));
    // Stateless makes a multi-byte character cut off at the end an error instead of a remembered
    // partial state.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString prefix = decoder(QByteArrayView(data.constData(), streamStart));
    if (decoder.hasError())
        throw nrbf::FormatError(QStringLiteral("The text in front of the point data is not valid UTF-8."));
    return {std::move(prefix), data.mid(streamStart)};
}

} // namespace penmark
