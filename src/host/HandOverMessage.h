#pragma once

#include "platform/core/Error.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace penmark::host {

// What a second penmark process hands to the running one over the local
// socket: a link (with the calling application), a push payload, or only the
// wish to see the window. On the wire a message is a 4-byte big-endian length
// followed by that many bytes of compact UTF-8 JSON (one object).
struct HandOverMessage
{
    enum class Kind { Activate, Link, Push };

    // Largest JSON body accepted, on the wire and in a --push file.
    static constexpr qint64 MaxBodySize = 1024 * 1024;
    // Size of the length prefix.
    static constexpr qint64 HeaderSize = 4;

    Kind kind = Kind::Activate;
    QString link;
    QString sourceApplication;
    QJsonObject payload;

    static HandOverMessage Activate();
    static HandOverMessage Link(QString link, QString sourceApplication);
    static HandOverMessage Push(QJsonObject payload);

    // Reads a push payload from a JSON file. Throws Error when the file cannot
    // be read, is not a regular file (a FIFO or a device is refused at once,
    // without waiting for a writer), is larger than MaxBodySize, or does not
    // hold one JSON object.
    static HandOverMessage FromPushFile(const QString& path);

    // The framed message: length prefix and JSON body.
    QByteArray Encode() const;

    // Decodes a JSON body (without the prefix). Throws Error when it is not an
    // object of a known kind with the members that kind needs.
    static HandOverMessage DecodeBody(const QByteArray& body);

    // Reading a framed message as it arrives; `received` is every byte of the
    // connection so far. How many bytes to read next: what the frame still
    // lacks, plus one so that a byte beyond the frame is noticed.
    static qint64 FrameBytesWanted(const QByteArray& received);
    // The message once its frame is complete, nothing before. Throws Error
    // when the length is 0 or above MaxBodySize, when more bytes follow the
    // frame, or when the body is no message (DecodeBody).
    static std::optional<HandOverMessage> DecodeFrame(const QByteArray& received);
};

} // namespace penmark::host
