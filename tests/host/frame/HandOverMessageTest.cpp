/*
 * Checks the message that one process sends another: a big-endian length prefix followed by a JSON
 * body. Messages are encoded and decoded again, by body alone or as a frame growing byte by byte,
 * and must keep their fields. Malformed bodies, lengths out of range, oversized messages and
 * unusable push files must all throw penmark::Error.
 */
#include "host/HandOverMessage.h"

#include "support/TempDataDir.h"

#include <QFile>
#include <QJsonDocument>
#include <QtEndian>

#include <gtest/gtest.h>

using penmark::host::HandOverMessage;
using penmark::test::TempDataDir;

namespace {

// Drops the prefix, since DecodeBody expects the JSON alone.
QByteArray bodyOf(const QByteArray& framed)
{
    return framed.mid(HandOverMessage::HeaderSize);
}

TEST(HandOverMessage, EncodesLengthPrefixAndDecodesEachKind)
{
    const QJsonObject payload{{"data", QJsonObject{{"text", "penmark:abc"}}}};
    // The link holds a non-ASCII letter and a space, so a length counted in characters instead of
    // encoded bytes would show up below.
    const HandOverMessage messages[] = {
        HandOverMessage::Activate(),
        HandOverMessage::Link(QStringLiteral("penmark:ä b"), QStringLiteral("com.example.app")),
        HandOverMessage::Push(payload),
    };
    for (const HandOverMessage& message : messages) {
        const QByteArray framed = message.Encode();
        ASSERT_GT(framed.size(), HandOverMessage::HeaderSize);
        // The prefix counts the body only: a frame of HeaderSize + 20 bytes must announce 20.
        EXPECT_EQ(qFromBigEndian<quint32>(framed.constData()), quint32(framed.size() - HandOverMessage::HeaderSize));
        const HandOverMessage decoded = HandOverMessage::DecodeBody(bodyOf(framed));
        EXPECT_EQ(decoded.kind, message.kind);
        EXPECT_EQ(decoded.link, message.link);
        EXPECT_EQ(decoded.sourceApplication, message.sourceApplication);
        EXPECT_EQ(decoded.payload, message.payload);
    }
}

TEST(HandOverMessage, RefusesMalformedBodies)
{
    // The rows go from no JSON object at all, through an unknown or absent kind, to fields that
    // are absent or of the wrong type. A source of 7 is refused even though the link beside it is
    // good.
    const char* bodies[] = {
        "",
        "not json",
        "[1,2]",
        R"({"kind":"reboot"})",
        R"({"link":"penmark:x"})",
        R"({"kind":"link"})",
        R"({"kind":"link","link":""})",
        R"({"kind":"link","link":42})",
        R"({"kind":"link","link":"penmark:x","source":7})",
        R"({"kind":"push"})",
        R"({"kind":"push","payload":"text"})",
    };
    for (const char* body : bodies)
        EXPECT_THROW(HandOverMessage::DecodeBody(body), penmark::Error) << body;
}

// Bytes arrive in any pieces: the frame asks for no more than it still lacks
// (plus one, to notice excess) and is decoded once, when its last byte is in.
// A length out of range is refused from the prefix alone.
TEST(HandOverMessage, FrameIsReadAsItArrives)
{
    const QByteArray framed = HandOverMessage::Link(QStringLiteral("penmark:x"), QStringLiteral("app")).Encode();
    QByteArray received;
    for (qsizetype i = 0; i < framed.size(); ++i) {
        const qint64 wanted = HandOverMessage::FrameBytesWanted(received);
        EXPECT_GE(wanted, 1);
        // With a frame of 50 bytes and 10 received, at most 41 may be asked for. Asking for less
        // than one would stall a reader before the frame is complete.
        EXPECT_LE(received.size() + wanted, framed.size() + 1);
        received += framed.at(i);
        // An incomplete frame gives an empty optional and does not throw, so a caller can tell
        // "not yet" from "refused".
        EXPECT_EQ(HandOverMessage::DecodeFrame(received).has_value(), i == framed.size() - 1) << i;
    }
    EXPECT_EQ(HandOverMessage::DecodeFrame(received)->link, QStringLiteral("penmark:x"));
    // A space would still leave valid JSON: only the frame refuses it.
    EXPECT_THROW(HandOverMessage::DecodeFrame(framed + " "), penmark::Error);

    // The values sit just outside both ends of the range, and the last would turn into -1 if it
    // were read as a signed 32-bit number.
    for (const quint32 length : {quint32(0), quint32(HandOverMessage::MaxBodySize + 1), quint32(0xFFFFFFFF)}) {
        QByteArray prefix(HandOverMessage::HeaderSize, Qt::Uninitialized);
        qToBigEndian(length, prefix.data());
        EXPECT_THROW(HandOverMessage::DecodeFrame(prefix), penmark::Error) << length;
    }
}

TEST(HandOverMessage, RefusesMessageLargerThanTheCap)
{
    // The scheme's 8 characters come on top of MaxBodySize, so the link alone exceeds the cap
    // before any JSON is added around it.
    const QString link = QStringLiteral("penmark:") + QString(HandOverMessage::MaxBodySize, QLatin1Char('x'));
    EXPECT_THROW(HandOverMessage::Link(link, {}).Encode(), penmark::Error);
}

TEST(HandOverMessage, ReadsPushFileAndRejectsBadOnes)
{
    // The file closes when the lambda returns, which flushes the content before FromPushFile reads
    // it.
    auto write = [](const QString& name, const QByteArray& content) {
        QFile file(TempDataDir::File(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    const HandOverMessage good = HandOverMessage::FromPushFile(write("good.json", R"({"aps":{"alert":"x"}})"));
    EXPECT_EQ(good.kind, HandOverMessage::Kind::Push);
    EXPECT_EQ(good.payload.value("aps").toObject().value("alert").toString(), "x");

    // Still a well-formed object, so only its size can be the reason for refusal: 6 bytes before
    // the text and 2 after it make MaxBodySize + 8.
    const QByteArray tooLarge = "{\"a\":\"" + QByteArray(HandOverMessage::MaxBodySize, 'x') + "\"}";
    const QString badFiles[] = {
        TempDataDir::File("missing.json"),
        write("array.json", "[1]"),
        write("broken.json", "{\"a\":"),
        write("large.json", tooLarge),
    };
    for (const QString& path : badFiles)
        EXPECT_THROW(HandOverMessage::FromPushFile(path), penmark::Error) << path.toStdString();
}

} // namespace
