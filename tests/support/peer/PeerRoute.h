#pragma once

#include "peer/PeerRequest.h"
#include "peer/PeerResponse.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace penmark::peer {

using PeerHandler = std::function<PeerResponse(const PeerRequest& request)>;

// One entry of the peer's route table: which requests it answers (an empty
// field matches anything) and the handler that answers them. SOAP calls are
// told apart by their SOAPAction, the request endpoint and the JSON command
// service by method and path.
struct PeerRoute
{
    QByteArray Method;
    QString Path;
    QString SoapAction;
    PeerHandler Handler;

    bool Matches(const PeerRequest& request) const;

    // A handler that gives the scripted answers in turn; the last one repeats.
    static PeerHandler Scripted(QList<PeerResponse> responses);
};

} // namespace penmark::peer
