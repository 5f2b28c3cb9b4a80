/*
 * Serves many commands on one POST path, choosing the handler by the "Name" in the JSON body.
 * Script, Handle and RequireSession write to a shared Scripts object that the route's handler
 * reads on each request, so changes made after Route() still take effect. A missing session or an
 * unscripted command is reported as an error text in a status 200 answer, not as an HTTP failure.
 * FromScenario fills a service from JSON and reads the named files at that moment, not per
 * request.
 */
#include "peer/CommandService.h"

#include "deployment/CommandTexts.h"
#include "peer/PeerScenario.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <optional>

#include <stdexcept>

namespace penmark::peer {

namespace cmd = deployment::command;

struct CommandService::Scripts
{
    QHash<QString, PeerHandler> byCommand;
    // While this is empty, no command is checked for a session.
    std::optional<QByteArray> sessionToken;
};

namespace {

// Commands that Route lets through without a matching Authorization header, even when a session is
// required.
bool isOpenCommand(const QString& name)
{
    return name == cmd::SignIn || name == cmd::AccountSignIn || name == cmd::Register || name == cmd::Lookup;
}

} // namespace

CommandService::CommandService(QString basePath)
    : m_basePath(std::move(basePath))
    , m_scripts(std::make_shared<Scripts>())
{
    // Path joins the two parts without a separator, so "/api" must become "/api/"; an empty base
    // path becomes "/".
    if (!m_basePath.endsWith(u'/'))
        m_basePath += u'/';
}

void CommandService::Script(const QString& command, QList<PeerResponse> answers)
{
    // Inserting replaces, so a second Script or Handle for the same command drops the earlier
    // handler.
    m_scripts->byCommand.insert(command, PeerRoute::Scripted(std::move(answers)));
}

void CommandService::Handle(const QString& command, PeerHandler handler)
{
    m_scripts->byCommand.insert(command, std::move(handler));
}

void CommandService::RequireSession(const QString& token)
{
    // Stored as the full header value: the scheme, one space and the token, so that Route can
    // compare the header as a whole.
    m_scripts->sessionToken = QByteArray(cmd::AuthorizationScheme.data(), cmd::AuthorizationScheme.size()) + ' '
                              + token.toUtf8();
}

QString CommandService::Path() const
{
    return m_basePath + QString(cmd::CommandPath);
}

PeerRoute CommandService::Route() const
{
    // The handler captures this shared pointer and not `this`, so the route keeps working after
    // the service object is gone.
    const std::shared_ptr<Scripts> scripts = m_scripts;
    return PeerRoute{"POST", Path(), QString(), [scripts](const PeerRequest& request) {
                         const QString name = Command(request).value(QLatin1String("Name")).toString();
                         // Checked before the lookup, so without the right header even an
                         // unscripted command reports the expired session.
                         if (scripts->sessionToken && !isOpenCommand(name)
                             && request.Header("Authorization") != *scripts->sessionToken)
                             return ErrorText(QString(cmd::SessionExpiredText) + QStringLiteral(": please sign in again."));
                         const auto script = scripts->byCommand.constFind(name);
                         if (script == scripts->byCommand.constEnd())
                             return ErrorText(QStringLiteral("The command %1 is not scripted.").arg(name));
                         return script.value()(request);
                     }};
}

PeerResponse CommandService::Data(const QJsonValue& data)
{
    const QJsonObject answer{{cmd::ErrorTextMember, QLatin1String("")}, {cmd::DataMember, data}};
    return PeerResponse::Text(200, QJsonDocument(answer).toJson(QJsonDocument::Compact), "application/json");
}

PeerResponse CommandService::ErrorText(const QString& text)
{
    // The data member is sent as JSON null rather than left out, so both kinds of answer carry the
    // same two members.
    const QJsonObject answer{{cmd::ErrorTextMember, text}, {cmd::DataMember, QJsonValue()}};
    return PeerResponse::Text(200, QJsonDocument(answer).toJson(QJsonDocument::Compact), "application/json");
}

PeerResponse CommandService::ExportBytes(const QByteArray& bytes)
{
    // Base64 lets arbitrary bytes travel in a JSON text. Here it sits under "Text1", while
    // Base64Data makes it the data value itself.
    return Data(QJsonObject{{QStringLiteral("Text1"), QString::fromLatin1(bytes.toBase64())}});
}

PeerResponse CommandService::Base64Data(const QByteArray& bytes)
{
    return Data(QString::fromLatin1(bytes.toBase64()));
}

QJsonObject CommandService::Command(const PeerRequest& request)
{
    // A body that does not parse, or is not an object, gives an empty object and no error; Route
    // then looks for a command with an empty name.
    return QJsonDocument::fromJson(request.Body).object();
}

QJsonObject CommandService::RecordData(const PeerRequest& request)
{
    const QJsonValue data = Command(request).value(QLatin1String("Data"));
    // The data may be an object or a text that holds one: {"Id":1} and "{\"Id\":1}" give the same
    // result, and anything else gives an empty object.
    return data.isObject() ? data.toObject() : QJsonDocument::fromJson(data.toString().toUtf8()).object();
}

namespace {

QByteArray readFile(const QString& folder, const QString& name)
{
    // An absolute name is used as it stands; only a relative one is resolved against `folder`.
    QFile file(QDir(folder).absoluteFilePath(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("\"commandService\": the file " + name.toStdString() + " cannot be read");
    return file.readAll();
}

// One scripted answer: "data", "errorText", "exportFile" or "base64File"
// make the answer's body; the plain answer members (status, headers,
// delayMs, close, body, bodyFile) work as in routes.
PeerResponse commandAnswer(const QJsonObject& object, const QString& folder)
{
    PeerResponse answer = PeerScenario::ParseAnswer(object, folder);
    PeerResponse made;
    // The first member found wins: an object with both "data" and "errorText" sends the data.
    if (object.contains(QLatin1String("data")))
        made = CommandService::Data(object.value(QLatin1String("data")));
    else if (object.contains(QLatin1String("errorText")))
        made = CommandService::ErrorText(object.value(QLatin1String("errorText")).toString());
    else if (object.contains(QLatin1String("exportFile")))
        made = CommandService::ExportBytes(readFile(folder, object.value(QLatin1String("exportFile")).toString()));
    else if (object.contains(QLatin1String("base64File")))
        made = CommandService::Base64Data(readFile(folder, object.value(QLatin1String("base64File")).toString()));
    else
        return answer;
    // Only the body and headers are taken over, so a status or delay parsed from the scenario
    // survives. The headers from `made` go ahead of the scenario's own.
    answer.Body = made.Body;
    answer.Headers = made.Headers + answer.Headers;
    return answer;
}

} // namespace

CommandService CommandService::FromScenario(const QJsonObject& object, const QString& folder)
{
    const QJsonValue basePath = object.value(QLatin1String("basePath"));
    // A missing base path means "/", but a value of another type, JSON null included, is refused.
    if (!basePath.isUndefined() && !basePath.isString())
        throw std::runtime_error("\"commandService\": \"basePath\" must be a text");
    CommandService service(basePath.isString() ? basePath.toString() : QStringLiteral("/"));
    const QJsonObject commands = object.value(QLatin1String("commands")).toObject();
    for (auto it = commands.begin(); it != commands.end(); ++it) {
        QList<PeerResponse> script;
        for (const QJsonValue& answer : it.value().toArray())
            script.append(commandAnswer(answer.toObject(), folder));
        // This also catches a value that is not an array, because toArray turns it into an empty
        // one: {} fails here just as [] does.
        if (script.isEmpty())
            throw std::runtime_error("\"commandService\": every command needs at least one answer");
        service.Script(it.key(), std::move(script));
    }
    return service;
}

} // namespace penmark::peer
