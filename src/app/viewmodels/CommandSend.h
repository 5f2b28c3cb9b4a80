#pragma once

#include "app/models/CommandRecord.h"
#include "app/services/RestServiceClient.h"
#include "platform/core/Error.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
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

    // The same for a sender that touches itself once the answer is in (a
    // view model keeping what a query answers): when `sender` went
    // meanwhile (its page closed), the send fails instead, so that nothing
    // of it is touched.
    template<class T>
    static QCoro::Task<std::optional<T>> SendAsync(const QObject* sender, RestServiceClient* client, QString token,
                                                   CommandRecord command)
    {
        const QPointer<const QObject> kept = sender;
        const QString name = command.Name();
        std::optional<T> answer = co_await SendAsync<T>(client, std::move(token), std::move(command));
        if (!kept)
            throw Error(QStringLiteral("The answer to %1 came after the list or form that asked for it was closed.")
                            .arg(name));
        co_return answer;
    }
};

} // namespace penmark
