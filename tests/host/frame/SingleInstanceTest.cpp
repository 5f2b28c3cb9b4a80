// The listening side of the hand-over, in the test process: what it does with
// senders that are slow, stop short or belong to another user.
#include "host/HandOverMessage.h"
#include "host/SingleInstance.h"
#include "support/RunTask.h"
#include "support/TempDataDir.h"

#include <QLocalSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

using penmark::host::HandOverMessage;
using penmark::host::SingleInstance;
using penmark::test::TempDataDir;
using penmark::test::WaitUntil;

namespace {

const QByteArray framedLink = HandOverMessage::Link(QStringLiteral("penmark:UkVR"), QStringLiteral("org.caller")).Encode();

class Listener : public testing::Test
{
protected:
    void SetUp() override
    {
        QObject::connect(&instance, &SingleInstance::LinkReceived, [this](const QString& link, const QString&) {
            links.append(link);
        });
        instance.Listen();
    }

    // Connects, writes `pieces` with `gapMs` between them, then either waits
    // for the one-byte answer or, with `hangUp`, closes the connection.
    // Answers the reply byte (0 when none came).
    char send(const QList<QByteArray>& pieces, int gapMs = 0, bool hangUp = false)
    {
        QLocalSocket socket;
        socket.connectToServer(instance.ListeningPath());
        if (!socket.waitForConnected(5000))
            return 0;
        for (const QByteArray& piece : pieces) {
            socket.write(piece);
            socket.flush();
            if (gapMs > 0)
                QTest::qWait(gapMs);
        }
        if (hangUp) {
            // Once the listener has taken the connection.
            EXPECT_TRUE(WaitUntil([&] { return !instance.findChildren<QLocalSocket*>().isEmpty(); }))
                << "the listener did not take the connection";
            socket.disconnectFromServer();
            return 0;
        }
        WaitUntil([&] { return socket.bytesAvailable() > 0 || socket.state() == QLocalSocket::UnconnectedState; },
                  15000);
        char reply = 0;
        socket.getChar(&reply);
        return reply;
    }

    // Waits until the listener is done with every connection: it deletes a
    // connection, and with it the connection's time limit, once its exchange
    // is over, so nothing of an earlier message can be acted on later.
    bool allConnectionsOver()
    {
        return WaitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return instance.findChildren<QLocalSocket*>().isEmpty();
        });
    }

    // The listener still takes a good message afterwards.
    void expectStillServing()
    {
        const qsizetype before = links.size();
        EXPECT_EQ(send({framedLink}), 'A');
        EXPECT_TRUE(WaitUntil([&] { return links.size() == before + 1; }));
    }

    SingleInstance instance{TempDataDir::File(QStringLiteral("socket"))};
    QStringList links;
};

QList<QByteArray> split(const QByteArray& bytes, int size)
{
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < bytes.size(); at += size)
        pieces.append(bytes.mid(at, size));
    return pieces;
}

TEST_F(Listener, ASlowSenderIsServedWhileItsMessageArrivesInTime)
{
    instance.SetReceiveTimeout(10000);
    EXPECT_EQ(send(split(framedLink, 7), 20), 'A');
    ASSERT_TRUE(WaitUntil([&] { return !links.isEmpty(); }));
    EXPECT_EQ(links.first(), QStringLiteral("penmark:UkVR"));
}

TEST_F(Listener, ASenderThatStopsShortIsRefusedAndNothingIsActedOn)
{
    instance.SetReceiveTimeout(300);
    const QByteArray truncated = framedLink.left(framedLink.size() - 5);
    const struct
    {
        const char* name;
        QList<QByteArray> pieces;
        int gapMs;
        bool hangUp;
        char reply;
    } cases[] = {
        // Refused once its time is up.
        {"trickled, then silent", split(truncated, 5), 10, false, 'R'},
        {"only part of the length prefix", {framedLink.left(2)}, 0, false, 'R'},
        // The sender is gone: nothing to answer, nothing taken.
        {"truncated, then hung up", {truncated}, 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(send(c.pieces, c.gapMs, c.hangUp), c.reply);
        ASSERT_TRUE(allConnectionsOver());
        EXPECT_TRUE(links.isEmpty());
        expectStillServing();
        links.clear();
    }
}

TEST_F(Listener, AConnectionOfAnotherUserIsRefusedUnread)
{
    instance.SetServedUser(::getuid() + 1);
    EXPECT_EQ(send({framedLink}), 'R');
    ASSERT_TRUE(allConnectionsOver());
    EXPECT_TRUE(links.isEmpty());

    instance.SetServedUser(::getuid());
    expectStillServing();
}

} // namespace
