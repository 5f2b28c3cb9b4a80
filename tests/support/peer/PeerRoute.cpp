/*
 * Decides whether a route takes a request, and builds handlers that play back a list of answers.
 */
#include "peer/PeerRoute.h"

#include <QUrl>

namespace penmark::peer {

bool PeerRoute::Matches(const PeerRequest& request) const
{
    if (!Method.isEmpty() && Method != request.Method)
        return false;
    // The query is left out of the comparison: "/a?x=1" matches the route path "/a".
    if (!Path.isEmpty() && Path != QUrl(request.Path).path())
        return false;
    return SoapAction.isEmpty() || SoapAction == request.SoapAction();
}

PeerHandler PeerRoute::Scripted(QList<PeerResponse> responses)
{
    if (responses.isEmpty())
        responses.append(PeerResponse::Text(204, QByteArray()));
    // Copies of the handler share this counter, so they continue one sequence instead of each
    // starting anew.
    auto next = std::make_shared<qsizetype>(0);
    return [responses = std::move(responses), next](const PeerRequest&) {
        const PeerResponse& response = responses.at(std::min(*next, responses.size() - 1));
        ++*next;
        return response;
    };
}

} // namespace penmark::peer
