#pragma once

#include "peer/HttpRequestReader.h"
#include "peer/PeerResponse.h"

#include <QObject>

#include <functional>

class QTcpSocket;

namespace penmark::peer {

// One HTTP/1.1 connection of the peer: reads requests, asks for each answer,
// and sends the answers in request order (a delayed or trickled answer holds
// back the later ones). Deletes itself when the connection closes.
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
    // Sends the next byte of a trickled body, and the rest of the answer's
    // work once it is all out.
    void trickle();

    QTcpSocket* m_socket;
    Answer m_answer;
    HttpRequestReader m_reader;
    bool m_waiting = false;
    // A trickled answer: its body bytes still to go and the answer itself.
    QByteArray m_trickling;
    PeerResponse m_trickled;
    bool m_trickleGoing = false;
};

} // namespace penmark::peer
