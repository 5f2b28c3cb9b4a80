#pragma once

#include "host/HandOverMessage.h"
#include "host/StartLock.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <sys/types.h>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace penmark::host {

// Keeps one penmark process per user (and data folder): the first process
// listens on a local socket; a later one hands its message to it and exits.
//
// The socket lives in a folder of the user's alone (SocketFolder) and is
// itself owner-only. Both ends ask the kernel who is on the other end of the
// connection (the peer's credentials): a sender hands nothing to a listener
// of another user, and the listener serves no sender of another user. A
// socket left behind by a crashed process is removed. A sender that finds a
// listener hands over at once; only a process that finds none takes the
// StartLock, so that two processes started together do not both listen, and
// a sender that meets a process starting waits for it to listen; the lock is
// held for the life of the running process, so that no second one starts
// beside it even when its listener is gone. The listener refuses (and never
// acts on) a message that is larger than HandOverMessage::MaxBodySize,
// malformed, or not complete within a few seconds.
//
// The listener outlives floods and running out of descriptors: it holds at
// most MaxHeldConnections connections; beyond them, an exchange that is over
// or else the connection held longest goes once it was held HeldGraceMs
// (meanwhile new ones wait in the kernel); when no descriptor is left it
// lets go of what it holds at once, or waits a moment with the connections
// queued in the kernel; after any other failure it listens again. Each of
// these is reported (ListenerWarning, and standard error).
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // How long a process waits for another one that is starting (or for a
    // listener that takes no connection) before it gives up; the variable
    // StartWaitVariable (milliseconds) sets another time, for tests.
    static constexpr int StartWaitMs = 60000;
    static constexpr char StartWaitVariable[] = "PENMARK_START_WAIT_MS";

    // The folder of the socket, private to the current user: the runtime
    // folder (XDG_RUNTIME_DIR) when it is the user's own and closed to
    // others; else "penmark-<user id>" in the temporary folder, made 0700
    // when missing and tightened when it is the user's own but open; when
    // that name is taken by anything else (another user's folder, a file, a
    // link), the data folder.
    static QString SocketFolder();
    // The socket's full path: in SocketFolder(), the instance name and, when
    // PENMARK_DATA_DIR is set, a digest of that folder.
    static QString ServerName();

    enum class Delivery
    {
        Accepted,      // the listener took the message
        NobodyListens, // no socket, or nobody listens on it
        ListenerBusy,  // a listener did not take the connection in time
    };

    // Hands `message` to the process listening on `serverName`. Throws Error
    // when the listener belongs to another user, refuses the message or does
    // not answer, or the message is too large. Needs no application object
    // and blocks for at most a few seconds.
    static Delivery HandOver(const HandOverMessage& message, const QString& serverName = ServerName());

    // The start of a penmark process: hands `message` to the running penmark
    // and answers null, or answers the taken start lock when none runs, and
    // this process is to start. No lock is needed to hand over. Only once
    // nobody listens is the lock opened (`openLock`) and taken; while another
    // process holds it (starting, or running with its listener gone), this
    // one waits, handing over as soon as that one listens. Throws Error when
    // `waitMs` pass without either (this process must not start then), and
    // what HandOver and `openLock` throw.
    static std::unique_ptr<StartLock> HandOverOrLock(const HandOverMessage& message,
                                                     const std::function<std::unique_ptr<StartLock>()>& openLock,
                                                     int waitMs = StartWaitMs,
                                                     const QString& serverName = ServerName());

    static constexpr int ListenBacklog = 1024;
    // Connections held at once (a sender takes one for a moment), and how
    // long one is held at least before a flood may push it out.
    static constexpr int MaxHeldConnections = 256;
    static constexpr int HeldGraceMs = 1000;

    explicit SingleInstance(QString serverName = ServerName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Starts listening; a socket file left on the name is removed first (hold
    // the StartLock). Connections waiting to be taken queue in the kernel
    // (up to ListenBacklog) rather than being turned away. Throws Error when
    // listening fails.
    void Listen();

    // The full socket path while listening.
    QString ListeningPath() const;
    // The connections held now (at most MaxHeldConnections).
    int HeldConnections() const;

    // The user whose processes are served (default: the current user);
    // connections of any other user are refused.
    void SetServedUser(uint userId);
    // How long a sender may take to deliver its whole message (default 5 s).
    void SetReceiveTimeout(int milliseconds);

Q_SIGNALS:
    void LinkReceived(const QString& link, const QString& sourceApplication);
    void PushReceived(const QJsonObject& payload);
    void ActivationRequested();
    // The listener met a flood, ran out of descriptors or listens again:
    // a line for the log.
    void ListenerWarning(const QString& text);

private:
    QString listenNow();
    void closeListener();
    void acceptConnections();
    void adopt(int descriptor);
    // Drops an exchange that is over, or else the connection held longest:
    // at once with `now`, otherwise only once it was held HeldGraceMs.
    // Answers how many milliseconds are left until one may go (0 when one
    // went or none is held).
    qint64 dropOldest(bool now);
    void retry();
    void warn(const QString& text);
    void dispatch(const HandOverMessage& message);

    QString m_serverName;
    int m_listener = -1;
    dev_t m_boundDevice = 0;
    ino_t m_boundInode = 0;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_retry;
    // The connections held, oldest first, with when each was taken.
    struct Held
    {
        QPointer<QObject> connection;
        qint64 acceptedMs;
    };
    QList<Held> m_connections;
    QElapsedTimer m_clock;
    bool m_crowded = false;
    bool m_exhausted = false;
    uint m_servedUser;
    int m_receiveTimeoutMs;
};

} // namespace penmark::host
