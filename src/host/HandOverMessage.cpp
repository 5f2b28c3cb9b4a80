/*
 * Turns a request for the already running application into bytes and back. A message is a JSON
 * object whose kind decides which other keys it carries, preceded by its length as a big-endian
 * 32-bit number. The sender builds a message with a factory method and calls Encode. The receiver
 * asks FrameBytesWanted how much to read and passes everything received so far to DecodeFrame,
 * until that returns a message or throws.
 */
#include "host/HandOverMessage.h"

#include "deployment/HostTexts.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace penmark::host {

namespace dep = penmark::deployment;

HandOverMessage HandOverMessage::Activate()
{
    return {};
}

HandOverMessage HandOverMessage::Link(QString link, QString sourceApplication)
{
    HandOverMessage message;
    message.kind = Kind::Link;
    message.link = std::move(link);
    message.sourceApplication = std::move(sourceApplication);
    return message;
}

HandOverMessage HandOverMessage::Push(QJsonObject payload)
{
    HandOverMessage message;
    message.kind = Kind::Push;
    message.payload = std::move(payload);
    return message;
}

HandOverMessage HandOverMessage::FromPushFile(const QString& path)
{
    // Opening never waits (a FIFO nobody writes would hold the open
    // forever), and only a regular file is read: a FIFO, a device or a
    // folder is refused before a byte of it is taken.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        throw Error(QStringLiteral("Cannot read the push payload file %1: %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    QFile file;
    // Once this succeeds, QFile owns the descriptor and closes it on each later throw; before that
    // it must be closed by hand.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw Error(QStringLiteral("Cannot read the push payload file %1: %2").arg(path, file.errorString()));
    }
    struct stat info = {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
        throw Error(QStringLiteral("The push payload file %1 is not a regular file; only a regular file is read.")
                        .arg(path));
    // Asking for one byte more than allowed tells a file of exactly the limit from a larger one,
    // without loading the whole of a huge file.
    const QByteArray content = file.read(MaxBodySize + 1);
    if (content.size() > MaxBodySize)
        throw Error(QStringLiteral("The push payload file %1 is larger than %2 bytes.")
                        .arg(path, QString::number(MaxBodySize)));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(content, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw Error(QStringLiteral("The push payload file %1 is not valid JSON: %2")
                        .arg(path, parseError.errorString()));
    if (!document.isObject())
        throw Error(QStringLiteral("The push payload file %1 must hold a JSON object.").arg(path));
    return Push(document.object());
}

// Keys and kind texts must match those DecodeBody looks for. The limit applies to the JSON body
// without its header, just as DecodeFrame checks it, so a push file within the limit can still
// fail here once it is wrapped.
QByteArray HandOverMessage::Encode() const
{
    QJsonObject object;
    switch (kind) {
    case Kind::Activate:
        object.insert(dep::HandOverKindKey, dep::HandOverKindActivate);
        break;
    case Kind::Link:
        object.insert(dep::HandOverKindKey, dep::HandOverKindLink);
        object.insert(dep::HandOverLinkKey, link);
        object.insert(dep::HandOverSourceKey, sourceApplication);
        break;
    case Kind::Push:
        object.insert(dep::HandOverKindKey, dep::HandOverKindPush);
        object.insert(dep::HandOverPayloadKey, payload);
        break;
    }
    const QByteArray body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (body.size() > MaxBodySize)
        throw Error(QStringLiteral("The message for the running Penmark is larger than %1 bytes.")
                        .arg(QString::number(MaxBodySize)));
    QByteArray framed(HeaderSize, Qt::Uninitialized);
    // The byte order is fixed so that both sides agree: a body of 300 bytes is announced as 00 00
    // 01 2C.
    qToBigEndian(static_cast<quint32>(body.size()), framed.data());
    return framed + body;
}

// Asks for one byte beyond the frame, so that DecodeFrame can notice trailing data. With only the
// header received and a length of 10, the answer is 11; with the full frame it is 1, and with one
// byte too many 0. It is therefore not a test for completeness.
qint64 HandOverMessage::FrameBytesWanted(const QByteArray& received)
{
    qint64 frameSize = HeaderSize;
    // Until the header is complete the length is unknown, so only the header and the extra byte
    // are asked for. Capping the announced length keeps a false one from making the reader wait
    // for gigabytes.
    if (received.size() >= HeaderSize)
        frameSize += std::min<qint64>(qFromBigEndian<quint32>(received.constData()), MaxBodySize);
    return std::max<qint64>(frameSize + 1 - received.size(), 0);
}

// No value means that more bytes may still complete the frame; an exception means that no further
// bytes can make it valid.
std::optional<HandOverMessage> HandOverMessage::DecodeFrame(const QByteArray& received)
{
    if (received.size() < HeaderSize)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(received.constData());
    // Checked as soon as the header is there, so a bad length is refused before its body arrives.
    // Zero is refused because even the smallest JSON object takes two bytes.
    if (length == 0 || length > MaxBodySize)
        throw Error(QStringLiteral("The message length is out of range."));
    if (received.size() < HeaderSize + qint64(length))
        return std::nullopt;
    if (received.size() > HeaderSize + qint64(length))
        throw Error(QStringLiteral("The message is followed by more data."));
    return DecodeBody(received.mid(HeaderSize));
}

HandOverMessage HandOverMessage::DecodeBody(const QByteArray& body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw Error(QStringLiteral("The message is not a JSON object."));
    const QJsonObject object = document.object();
    const QJsonValue kind = object.value(dep::HandOverKindKey);
    // Comparing JSON values requires a string with exactly this text; a missing kind or a number
    // matches none of the three and ends in the last throw.
    if (kind == QJsonValue(dep::HandOverKindActivate))
        return Activate();
    if (kind == QJsonValue(dep::HandOverKindLink)) {
        const QJsonValue link = object.value(dep::HandOverLinkKey);
        const QJsonValue source = object.value(dep::HandOverSourceKey);
        // Encode does not check for an empty link, so a sender learns of it only through the
        // refusal here.
        if (!link.isString() || link.toString().isEmpty())
            throw Error(QStringLiteral("The link message has no link."));
        // The source may be absent and then becomes empty text, but a JSON null or a number is
        // refused.
        if (!source.isUndefined() && !source.isString())
            throw Error(QStringLiteral("The link message names its source application wrongly."));
        return Link(link.toString(), source.toString());
    }
    if (kind == QJsonValue(dep::HandOverKindPush)) {
        const QJsonValue payload = object.value(dep::HandOverPayloadKey);
        // An empty object is accepted; a missing payload, an array or a text is not.
        if (!payload.isObject())
            throw Error(QStringLiteral("The push message has no payload object."));
        return Push(payload.toObject());
    }
    throw Error(QStringLiteral("The message is of an unknown kind."));
}

} // namespace penmark::host
