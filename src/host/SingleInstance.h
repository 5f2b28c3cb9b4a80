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
// or else in the temporary folder, and is itself owner-only; a socket file of
// another user is never written to. A socket left behind by a crashed process is
// removed. Start-up is serialised by a lock file so that two processes started
// together do not both listen. The listener refuses (and never acts on) a
// message that is larger than HandOverMessage::MaxBodySize, malformed, or not
// complete within a few seconds.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class StartResult { Listening, HandedOver };

    // Socket name of the current user: the instance name, the user id and,
    // when PENMARK_DATA_DIR is set, a digest of that folder.
    static QString ServerName();

    explicit SingleInstance(QString serverName = ServerName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands `message` to the running process when there is one (and answers
    // HandedOver once it accepted it), otherwise starts listening (and answers
    // Listening; the message is left to the caller). `lockFilePath` serialises
    // concurrent starts. Throws Error when the running process refuses or does
    // not answer, or when listening fails. Blocks for at most a few seconds:
    // call it before the window exists.
    StartResult Start(const HandOverMessage& message, const QString& lockFilePath);

    // The full socket path while listening.
    QString ListeningPath() const;

Q_SIGNALS:
    void LinkReceived(const QString& link, const QString& sourceApplication);
    void PushReceived(const QJsonObject& payload);
    void ActivationRequested();

private:
    bool tryHandOver(const QByteArray& framed);
    void listen();
    void acceptConnections();
    void dispatch(const HandOverMessage& message);

    QString m_serverName;
    QLocalServer* m_server = nullptr;
};

} // namespace penmark::host
