/*
 * Runs one accepted socket as a small HTTP/1.1 server: arriving bytes go into the reader, each
 * request taken from it is handed to the answer callback, and the result is written back.
 * m_waiting and m_trickleGoing both stop the loop in processNext, which keeps the answers in
 * request order. The timer that ends a delay or a trickle clears its flag and calls processNext
 * again, so requests that arrived meanwhile are taken up then.
 */
#include "peer/PeerConnection.h"

#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace penmark::peer {

PeerConnection::PeerConnection(QTcpSocket* socket, Answer answer, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_answer(std::move(answer))
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &PeerConnection::readAvailable);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // An error that leaves the socket connected does not end the object. Both signals may ask for
    // the deletion, since repeated deleteLater calls delete an object once.
    connect(socket, &QAbstractSocket::errorOccurred, this, [this] {
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            deleteLater();
    });
}

namespace {

// The status line and headers of an answer.
QByteArray head(const PeerResponse& response)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(response.Status) + ' '
                       + (response.Reason.isEmpty() ? ReasonPhrase(response.Status) : response.Reason) + "\r\n";
    for (const auto& header : response.Headers)
        bytes += header.first + ": " + header.second + "\r\n";
    // Chunked wins over AnnouncedLength. Without it an announced 0 counts as set, because only
    // negative values fall back to the body's size.
    if (response.Chunked)
        bytes += "Transfer-Encoding: chunked\r\n";
    else
        bytes += "Content-Length: "
                 + QByteArray::number(response.AnnouncedLength >= 0 ? response.AnnouncedLength : response.Body.size())
                 + "\r\n";
    if (response.CloseConnection)
        bytes += "Connection: close\r\n";
    return bytes + "\r\n";
}

// The body as it goes on the wire: as it is, or in chunks.
QByteArray framedBody(const PeerResponse& response)
{
    if (!response.Chunked)
        return response.Body;
    QByteArray bytes;
    constexpr qsizetype ChunkSize = 16 * 1024;
    // A body of 40000 bytes becomes chunks of 16384, 16384 and 7232 bytes, announced in
    // hexadecimal as 4000, 4000 and 1c40. An empty body gives no chunk here, just the end mark
    // below.
    for (qsizetype at = 0; at < response.Body.size(); at += ChunkSize) {
        const QByteArray chunk = response.Body.mid(at, ChunkSize);
        bytes += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return bytes + "0\r\n\r\n";
}

// What of the framed body goes out: all of it, or the part before the cut.
QByteArray sentBody(const PeerResponse& response)
{
    const QByteArray body = framedBody(response);
    // The cut counts framing bytes too: "hello" in chunks starts with "5\r\nhello", so CutAfter 4
    // sends "5\r\nh".
    return response.CutAfter >= 0 ? body.left(response.CutAfter) : body;
}

} // namespace

QByteArray PeerConnection::Serialize(const PeerResponse& response)
{
    return head(response) + sentBody(response);
}

void PeerConnection::readAvailable()
{
#ifdef Q_OS_LINUX
    // Acknowledge at once: a client that holds back the last small piece of
    // a large request until it is acknowledged would otherwise wait for the
    // delayed acknowledgement (about 40 ms on loopback) on every call.
    const int on = 1;
    ::setsockopt(int(m_socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
#endif
    m_reader.Append(m_socket->readAll());
    processNext();
}

void PeerConnection::processNext()
{
    // One read may bring several requests, so the loop goes on until the reader has no whole one
    // left or an answer must be waited for.
    while (!m_waiting && !m_trickleGoing) {
        std::optional<PeerRequest> request = m_reader.Next();
        if (!request) {
            if (m_reader.Failed()) {
                PeerResponse refusal = PeerResponse::Text(400, "The request cannot be read.");
                refusal.CloseConnection = true;
                send(refusal);
            }
            return;
        }
        const PeerResponse response = m_answer(*request);
        if (response.DelayMs <= 0) {
            send(response);
            continue;
        }
        m_waiting = true;
        // The answer is captured by copy because the local one is gone when the timer fires. With
        // this as the context, the timer does nothing once the connection is deleted.
        QTimer::singleShot(response.DelayMs, this, [this, response] {
            m_waiting = false;
            send(response);
            processNext();
        });
    }
}

void PeerConnection::send(const PeerResponse& response)
{
    if (response.TrickleMs > 0) {
        m_socket->write(head(response));
        m_trickling = sentBody(response);
        m_trickleGoing = true;
        m_trickled = response;
        QTimer::singleShot(response.TrickleMs, this, &PeerConnection::trickle);
        return;
    }
    m_socket->write(Serialize(response));
    // disconnectFromHost lets Qt send the bytes still in the write buffer before it closes.
    if (response.CloseConnection || response.CutAfter >= 0)
        m_socket->disconnectFromHost();
}

// The end is noticed one pause after the last byte: a body of 3 bytes with TrickleMs 100 sends at
// 100, 200 and 300 ms, and the next request is taken up at 400 ms.
void PeerConnection::trickle()
{
    if (!m_trickling.isEmpty()) {
        m_socket->write(m_trickling.left(1));
        m_trickling.remove(0, 1);
        QTimer::singleShot(m_trickled.TrickleMs, this, &PeerConnection::trickle);
        return;
    }
    m_trickleGoing = false;
    if (m_trickled.CloseConnection || m_trickled.CutAfter >= 0) {
        m_socket->disconnectFromHost();
        return;
    }
    processNext();
}

} // namespace penmark::peer
