#pragma once

#include "peer/PeerRoute.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

namespace penmark::peer {

// The request endpoint: GETs of one path, answered with a text. Each call
// carries its identifier under a header whose name says what it is
// (deployment/RequestEndpointTexts.h); the answers can be scripted per such
// header name, each script given in turn (the last repeats). A call whose
// header has no script gets the default script, and without one the
// endpoint's success answer.
//
//     EndpointService endpoint;                              // path "/"
//     endpoint.Script("X-Penmark-Sign", {EndpointService::Text("Refused: no seat")});
//     Peer().AddRoute(endpoint.Route());
class EndpointService
{
public:
    explicit EndpointService(QString path = QStringLiteral("/"));

    void Script(const QByteArray& headerName, QList<PeerResponse> answers);
    void ScriptDefault(QList<PeerResponse> answers);
    // The route that answers the GETs (it shares the scripts with this object).
    PeerRoute Route() const;

    // A text answer (text/plain, UTF-8).
    static PeerResponse Text(const QByteArray& text, int status = 200);
    // The answer of an accepted call.
    static PeerResponse Accepted();

    // The "requestEndpoint" member of a scenario file (see README.md).
    static EndpointService FromScenario(const QJsonObject& object, const QString& folder);

private:
    struct Scripts;

    QString m_path;
    std::shared_ptr<Scripts> m_scripts;
};

} // namespace penmark::peer
