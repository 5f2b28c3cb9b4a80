#pragma once

#include "app/models/CommandRecord.h"
#include "app/services/RestServiceClient.h"
#include "platform/core/Error.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace penmark {

// How the view models send a JSON command: one CommandRecord per call, the
// client's converted answer checked against the type the caller expects.
class CommandSend
{
public:
    // A command whose data is the JSON text of `data` (compact).
    static CommandRecord WithRecord(const QString& name, const QJsonObject& data)
    {
        CommandRecord command;
        command.SetName(name);
        command.SetData(QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)));
        return command;
    }

    // A command whose data is the text itself.
    static CommandRecord WithText(const QString& name, const QString& text)
    {
        CommandRecord command;
        command.SetName(name);
        command.SetData(text);
        return command;
    }

    // Sends `command` with the session `token` (a null text: none) and
    // answers its data as a T, or nothing when the answer had none. Fails
    // with CommandResultTypeError when the data is of another type, and with
    // the client's failure.
    template<class T>
    static QCoro::Task<std::optional<T>> SendAsync(RestServiceClient* client, QString token, CommandRecord command)
    {
        if (!client)
            throw Error(QStringLiteral("There is no command client to send the command with."));
        const CommandResult result = co_await client->SendCommandAsync(token, command);
        co_return result.As<T>();
    }
};

} // namespace penmark
