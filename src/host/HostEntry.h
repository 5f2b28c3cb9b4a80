#pragma once

#include <QJsonObject>
#include <QString>

namespace penmark::host {

// The one way into the application for what reaches the desktop host from
// outside: a link opened with penmark (from the first process's own command
// line or handed over by a second process) and a push payload handed over
// with `penmark --push`. Calls arrive on the main thread.
class IHostEntry
{
public:
    virtual ~IHostEntry() = default;

    // A link to open. `sourceApplication` identifies the application that
    // passed it (--source); empty when none was named.
    virtual void OpenLink(const QString& link, const QString& sourceApplication) = 0;

    // A push payload (the JSON object of the --push file).
    virtual void ReceivePush(const QJsonObject& payload) = 0;
};

} // namespace penmark::host
