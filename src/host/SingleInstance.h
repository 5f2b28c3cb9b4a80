#pragma once

#include "host/HandOverMessage.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

class QLocalServer;

namespace penmark::host {

// Keeps one penmark process per user (and data folder): the first process
// listens on a local socket; a later one hands its message to it and exits.
//
// The socket lives in the user's runtime folder (XDG_RUNTIME_DIR, owner-only)
// or else in the temporary folder, and is itself owner-only. Both ends ask the
// kernel who is on the other end of the connection (the peer's credentials):
// a sender hands nothing to a listener of another user, and the listener
// serves no sender of another user. A socket left behind by a crashed process
// is removed. Start-up is serialised by a StartLock so that two processes
// started together do not both listen. The listener refuses (and never acts
// on) a message that is larger than HandOverMessage::MaxBodySize, malformed,
// or not complete within a few seconds.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // Socket name of the current user: the instance name, the user id and,
    // when PENMARK_DATA_DIR is set, a digest of that folder.
    static QString ServerName();

    // Hands `message` to the process listening on `serverName`. True once it
    // accepted the message; false when nobody listens there. Throws Error
    // when the listener belongs to another user, refuses the message or does
    // not answer, or the message is too large. Needs no application object
    // and blocks for at most a few seconds.
    static bool HandOver(const HandOverMessage& message, const QString& serverName = ServerName());

    explicit SingleInstance(QString serverName = ServerName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Starts listening; a socket file left on the name is removed first (hold
    // the StartLock). Throws Error when listening fails.
    void Listen();

    // The full socket path while listening.
    QString ListeningPath() const;

    // The user whose processes are served (default: the current user);
    // connections of any other user are refused.
    void SetServedUser(uint userId);
    // How long a sender may take to deliver its whole message (default 5 s).
    void SetReceiveTimeout(int milliseconds);

Q_SIGNALS:
    void LinkReceived(const QString& link, const QString& sourceApplication);
    void PushReceived(const QJsonObject& payload);
    void ActivationRequested();

private:
    void acceptConnections();
    void dispatch(const HandOverMessage& message);

    QString m_serverName;
    QLocalServer* m_server = nullptr;
    uint m_servedUser;
    int m_receiveTimeoutMs;
};

} // namespace penmark::host
