/*
 * Cuts complete requests off the front of a growing buffer. Nothing is removed until head and body
 * are both there, so an early call just parses the head again next time. A failure is final: Next
 * then gives nullopt for good, and Failed tells that apart from waiting for more bytes.
 */
#include "peer/HttpRequestReader.h"

#include <QList>

namespace penmark::peer {

std::optional<PeerRequest> HttpRequestReader::Next()
{
    if (m_failed)
        return std::nullopt;
    const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        // Keeps a head that never ends from filling the buffer without limit.
        if (m_buffer.size() > 64 * 1024)
            m_failed = true;
        return std::nullopt;
    }
    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3) {
        m_failed = true;
        return std::nullopt;
    }
    PeerRequest request;
    request.Method = requestLine.at(0);
    request.Path = QString::fromUtf8(requestLine.at(1));
    // Stays 0 without a Content-Length, so such a request ends with its head.
    qint64 length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.Headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            length = value.toLongLong(&ok);
            if (!ok || length < 0 || length > MaxRequestSize) {
                m_failed = true;
                return std::nullopt;
            }
        } else if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            m_failed = true; // the peer's clients always send a length
            return std::nullopt;
        }
    }
    // With a head of 40 bytes and a length of 10, the body starts at 44 and 54 bytes are needed;
    // what follows stays for the next call.
    const qsizetype bodyStart = headEnd + 4;
    if (m_buffer.size() - bodyStart < length)
        return std::nullopt;
    request.Body = m_buffer.mid(bodyStart, length);
    m_buffer.remove(0, bodyStart + length);
    return request;
}

} // namespace penmark::peer
