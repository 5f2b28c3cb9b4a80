#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace penmark::peer {

// One answer of the peer. Content-Length is added when it is sent; Delay
// holds the answer back that many milliseconds (the connection's later
// requests wait behind it); CloseConnection closes it once sent.
struct PeerResponse
{
    int Status = 200;
    QByteArray Reason;
    QList<QPair<QByteArray, QByteArray>> Headers;
    QByteArray Body;
    int DelayMs = 0;
    bool CloseConnection = false;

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
