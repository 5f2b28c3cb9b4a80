/*
 * Answers the GETs of one path with scripted texts, picked by which header a call carries. Script
 * and ScriptDefault fill a Scripts object held by a shared pointer, and the handler that Route
 * builds holds the same pointer. Scripts set after the route was handed out therefore still take
 * effect, and the route can outlive this object.
 */
#include "peer/EndpointService.h"

#include "deployment/RequestEndpointTexts.h"
#include "peer/PeerScenario.h"

#include <QJsonArray>

#include <stdexcept>

namespace penmark::peer {

struct EndpointService::Scripts
{
    // In the order they were scripted: the first header name a call carries wins.
    QList<QPair<QByteArray, PeerHandler>> byHeader;
    PeerHandler fallback;
};

EndpointService::EndpointService(QString path)
    : m_path(std::move(path))
    , m_scripts(std::make_shared<Scripts>())
{
}

void EndpointService::Script(const QByteArray& headerName, QList<PeerResponse> answers)
{
    // Replacing the handler in place keeps the header's rank among the others and starts its new
    // script from the first answer.
    for (auto& entry : m_scripts->byHeader) {
        if (entry.first.compare(headerName, Qt::CaseInsensitive) == 0) {
            entry.second = PeerRoute::Scripted(std::move(answers));
            return;
        }
    }
    m_scripts->byHeader.append({headerName, PeerRoute::Scripted(std::move(answers))});
}

void EndpointService::ScriptDefault(QList<PeerResponse> answers)
{
    m_scripts->fallback = PeerRoute::Scripted(std::move(answers));
}

PeerRoute EndpointService::Route() const
{
    // A local copy of the pointer is captured instead of `this`, so the handler does not depend on
    // this object's lifetime.
    const std::shared_ptr<Scripts> scripts = m_scripts;
    return PeerRoute{"GET", m_path, QString(), [scripts](const PeerRequest& request) {
                         for (const auto& [name, handler] : scripts->byHeader) {
                             if (!request.Header(name).isNull())
                                 return handler(request);
                         }
                         return scripts->fallback ? scripts->fallback(request) : Accepted();
                     }};
}

PeerResponse EndpointService::Text(const QByteArray& text, int status)
{
    return PeerResponse::Text(status, text);
}

PeerResponse EndpointService::Accepted()
{
    return Text(QByteArray(deployment::endpoint::SuccessAnswer.data(), deployment::endpoint::SuccessAnswer.size()));
}

EndpointService EndpointService::FromScenario(const QJsonObject& object, const QString& folder)
{
    const QJsonValue path = object.value(QLatin1String("path"));
    // A missing path means "/", but a present one of another type, null included, is an error.
    if (!path.isUndefined() && !path.isString())
        throw std::runtime_error("\"requestEndpoint\": \"path\" must be a text");
    EndpointService endpoint(path.isString() ? path.toString() : QStringLiteral("/"));
    const QJsonObject answers = object.value(QLatin1String("answers")).toObject();
    // QJsonObject iterates in sorted key order, so that order, not the file's, decides which
    // header wins when a call carries several.
    for (auto it = answers.begin(); it != answers.end(); ++it) {
        QList<PeerResponse> script;
        for (const QJsonValue& answer : it.value().toArray())
            script.append(PeerScenario::ParseAnswer(answer.toObject(), folder));
        // Also reached when the entry is no array, because toArray() then gives an empty one.
        if (script.isEmpty())
            throw std::runtime_error("\"requestEndpoint\": every entry of \"answers\" needs at least one answer");
        if (it.key() == QLatin1String("*"))
            endpoint.ScriptDefault(std::move(script));
        else
            endpoint.Script(it.key().toUtf8(), std::move(script));
    }
    return endpoint;
}

} // namespace penmark::peer
