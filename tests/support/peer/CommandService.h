#pragma once

#include "peer/PeerRoute.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>

namespace penmark::peer {

// The JSON command service: POSTs of {"Name": ..., "Data": ...} to the
// command path (deployment/CommandTexts.h) under a base path, answered from
// a script per command name, each given in turn (the last repeats). A
// command without a script is answered with an error text naming it.
//
//     CommandService commands;                                 // base path "/"
//     commands.Script("SignIn", {CommandService::Data(QJsonArray{account})});
//     commands.Script("CountDocuments", {CommandService::ErrorText("Session expired")});
//     Peer().AddRoute(commands.Route());
//     ... CommandService::Command(Requests().at(0)) is {"Name": ..., "Data": ...}
class CommandService
{
public:
    explicit CommandService(QString basePath = QStringLiteral("/"));

    void Script(const QString& command, QList<PeerResponse> answers);
    // Answers `command` with `handler` (it reads the request itself).
    void Handle(const QString& command, PeerHandler handler);
    // Commands other than the open ones (sent without a session, see
    // deployment/CommandTexts.h) are answered with the expiry error text
    // unless they carry `token` as their bearer token.
    void RequireSession(const QString& token);
    // The path the commands go to ("/api/command" under base path "/").
    QString Path() const;
    // The route that answers the commands (it shares the scripts with this object).
    PeerRoute Route() const;

    // An answer with an empty error text and this data.
    static PeerResponse Data(const QJsonValue& data);
    // An answer with this error text and no data.
    static PeerResponse ErrorText(const QString& text);
    // The answer of the document export: a record whose one member holds
    // the bytes (Base64).
    static PeerResponse ExportBytes(const QByteArray& bytes);
    // The answer of the page image: the image's Base64 text as the data.
    static PeerResponse Base64Data(const QByteArray& bytes);

    // The command object a request carried (an empty object when its body
    // is not one).
    static QJsonObject Command(const PeerRequest& request);
    // The command's data read as a JSON object (the data of a record is its
    // JSON text); an empty object when it is not one.
    static QJsonObject RecordData(const PeerRequest& request);

    // The "commandService" member of a scenario file (see README.md).
    static CommandService FromScenario(const QJsonObject& object, const QString& folder);

private:
    struct Scripts;

    QString m_basePath;
    std::shared_ptr<Scripts> m_scripts;
};

} // namespace penmark::peer
