#pragma once

#include "peer/PeerRequest.h"

#include <QByteArray>

#include <optional>
#include <utility>

namespace penmark::peer {

// Takes complete HTTP/1.1 requests (head and Content-Length body) off the
// front of a connection's receive buffer.
class HttpRequestReader
{
public:
    // Requests larger than this are refused.
    static constexpr qsizetype MaxRequestSize = 256 * 1024 * 1024;

    // Appends received bytes.
    void Append(const QByteArray& data) { m_buffer += data; }
    // The next complete request, removed from the buffer; nullopt while it is
    // incomplete. Sets Failed() for a request that cannot be read.
    std::optional<PeerRequest> Next();
    bool Failed() const { return m_failed; }
    // The bytes received after the requests taken so far (removed).
    QByteArray TakeRest() { return std::exchange(m_buffer, QByteArray()); }

private:
    QByteArray m_buffer;
    bool m_failed = false;
};

} // namespace penmark::peer
