#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace penmark::peer {

// One answer of the peer. Content-Length is added when it is sent; Delay
// holds the answer back that many milliseconds (the connection's later
// requests wait behind it); CloseConnection closes it once sent.
//
// For answers that are not what they claim: AnnouncedLength (when not
// negative) is sent as the Content-Length in place of the body's size, so
// that a longer announcement keeps the client waiting for bytes that never
// come; Chunked sends the body in chunks with no Content-Length at all.
//
// For answers that come too slowly or not whole: TrickleMs (when positive)
// sends the headers at once and then the body as it goes on the wire (its
// framing included) one byte every that many milliseconds, the first one
// after that pause too (a pause longer than the client waits: silence after
// the headers); CutAfter (when not
// negative) sends only that many bytes of it after the headers and then
// closes the connection, so a chunked body loses its framing and an announced
// length is not met.
struct PeerResponse
{
    int Status = 200;
    QByteArray Reason;
    QList<QPair<QByteArray, QByteArray>> Headers;
    QByteArray Body;
    int DelayMs = 0;
    bool CloseConnection = false;
    qint64 AnnouncedLength = -1;
    bool Chunked = false;
    int TrickleMs = 0;
    qint64 CutAfter = -1;

    static PeerResponse Text(int status, const QByteArray& body, const QByteArray& contentType = "text/plain; charset=utf-8")
    {
        PeerResponse response;
        response.Status = status;
        response.Body = body;
        response.Headers.append(QPair<QByteArray, QByteArray>("Content-Type", contentType));
        return response;
    }
};

// The standard reason phrase of a status ("OK", "Not Found", ...).
QByteArray ReasonPhrase(int status);

} // namespace penmark::peer
