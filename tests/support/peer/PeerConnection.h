#pragma once

#include "peer/HttpRequestReader.h"
#include "peer/PeerResponse.h"

#include <QObject>

#include <functional>

class QTcpSocket;

namespace penmark::peer {

// One HTTP/1.1 connection of the peer: reads requests, asks for each answer,
// and sends the answers in request order (a delayed answer holds back the
// later ones). Deletes itself when the connection closes.
class PeerConnection : public QObject
{
public:
    using Answer = std::function<PeerResponse(const PeerRequest& request)>;

    PeerConnection(QTcpSocket* socket, Answer answer, QObject* parent);

    // The bytes of one answer as they go on the wire.
    static QByteArray Serialize(const PeerResponse& response);

private:
    void readAvailable();
    void processNext();
    void send(const PeerResponse& response);

    QTcpSocket* m_socket;
    Answer m_answer;
    HttpRequestReader m_reader;
    bool m_waiting = false;
};

} // namespace penmark::peer
