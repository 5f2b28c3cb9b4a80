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
// The socket lives in a folder of the user's alone (ServerName) and is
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
// queued in the kernel; after any other failure it listens again. It looks
// at its name every NameCheckMs: when the name no longer leads to its socket
// (a cleaner of the folder removed it, or something else took its place) or
// the folder of the name changed, it listens again, leaving alone a socket
// on which another process listens. Each of these is reported
// (ListenerWarning, and standard error).
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // How long a process waits for another one that is starting (or for a
    // listener that takes no connection) before it gives up; the variable
    // StartWaitVariable (milliseconds) sets another time, for tests.
    static constexpr int StartWaitMs = 60000;
    static constexpr char StartWaitVariable[] = "PENMARK_START_WAIT_MS";

    // The socket's full path: the instance name and, when PENMARK_DATA_DIR
    // is set, a digest of that folder, in the first folder of these that is
    // private to the current user and short enough for the whole path to be
    // a local socket's name (108 bytes): the runtime folder (XDG_RUNTIME_DIR)
    // when it is the user's own and closed to others; "penmark-<user id>" in
    // the temporary folder, then in /tmp, each made 0700 when missing and
    // tightened when it is the user's own but open (a name taken by anything
    // else, another user's folder, a file, a link, is passed over); the data
    // folder. Sender and listener both ask this, so they agree.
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
    // what HandOver and `openLock` throw. `onWait` is called once, when
    // this process first has to wait (the data folder is held but nobody
    // takes the message yet).
    static std::unique_ptr<StartLock> HandOverOrLock(const HandOverMessage& message,
                                                     const std::function<std::unique_ptr<StartLock>()>& openLock,
                                                     int waitMs = StartWaitMs,
                                                     const QString& serverName = ServerName(),
                                                     const std::function<void()>& onWait = {});

    static constexpr int ListenBacklog = 1024;
    // Connections held at once (a sender takes one for a moment), and how
    // long one is held at least before a flood may push it out.
    static constexpr int MaxHeldConnections = 256;
    static constexpr int HeldGraceMs = 1000;
    // How often the listener looks whether its name still leads to its
    // socket (a few system calls each time).
    static constexpr int NameCheckMs = 2000;

    // Listens on `serverName`; without one, on ServerName(), asked again at
    // each look at the name.
    explicit SingleInstance(QString serverName = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Starts listening; whatever is left on the name is removed first (hold
    // the StartLock), unless a process listens on it. Connections waiting to
    // be taken queue in the kernel (up to ListenBacklog) rather than being
    // turned away. Throws Error when listening fails.
    void Listen();

    // The full socket path while listening (the name it was bound to).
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
    // The listener met a flood, ran out of descriptors, lost its name or
    // listens again: a line for the log.
    void ListenerWarning(const QString& text);

private:
    QString wantedName() const;
    // Listens on `name`; on success a former listener closes. Answers why
    // not otherwise (the former listener stays then).
    QString listenNow(const QString& name);
    void closeListener();
    // Whether `name` leads to the socket bound last.
    bool leadsToListener(const QString& name) const;
    void checkName();
    void listenAgain(const QString& name, const QString& why);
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

    // The name to listen on (empty: ServerName()), and the one bound last.
    QString m_fixedName;
    QString m_boundName;
    int m_listener = -1;
    dev_t m_boundDevice = 0;
    ino_t m_boundInode = 0;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_retry;
    QTimer m_nameCheck;
    // Whether the last attempt to listen again failed (reported once).
    bool m_relistenFailed = false;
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
