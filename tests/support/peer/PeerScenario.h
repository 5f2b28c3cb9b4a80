#pragma once

#include "peer/PeerCertificates.h"
#include "peer/PeerRoute.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace penmark::peer {

class LocalPeer;

// A scripted scenario from a JSON file (the format is in README.md beside
// this file): which certificate the peer shows, its routes with their
// answers in turn, and an optional forward proxy with its credentials.
struct PeerScenario
{
    struct Proxy
    {
        QString UserName;
        QString Password;
    };

    PeerIdentity Identity = PeerIdentity::Trusted;
    QList<PeerRoute> Routes;
    std::optional<Proxy> ProxyCredentials;

    // Throws std::runtime_error naming the file and the fault.
    static PeerScenario Load(const QString& path);
    static PeerScenario Parse(const QByteArray& json, const QString& folder);

    // One answer of a route's "responses" (soapAction: the route's, for
    // "soap" answers without a namespace; folder: where "bodyFile" is read).
    static PeerResponse ParseAnswer(const QJsonObject& object, const QString& folder,
                                    const QString& soapAction = QString());

    // Adds the routes to the peer (and starts its proxy when asked).
    void Apply(LocalPeer& peer) const;
};

} // namespace penmark::peer
