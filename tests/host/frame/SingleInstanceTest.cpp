// The listening side of the hand-over, in the test process: what it does with
// senders that are slow, stop short or belong to another user.
#include "host/HandOverMessage.h"
#include "host/SingleInstance.h"
#include "support/RunTask.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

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

// How many descriptors this process has open.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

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

// 1,100 idle connections arrive while the process has room for only a few
// more descriptors than it holds (its own ends of them are opened first):
// the listener runs out of descriptors, lets go of the connections it holds
// longest, never holds more than its bound, says so, and serves the next
// sender once the flood is over.
TEST_F(Listener, AFloodOfIdleConnectionsPastTheDescriptorLimitLeavesItServing)
{
    QStringList warnings;
    QObject::connect(&instance, &SingleInstance::ListenerWarning, [&warnings](const QString& text) { warnings.append(text); });
    constexpr int flood = 1100;
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &previous), 0);
    ASSERT_GE(previous.rlim_max, rlim_t(openDescriptors() + flood + 64)) << "this process cannot open the flood";
    std::vector<int> clients;
    {
        rlimit roomy = previous;
        roomy.rlim_cur = std::max(previous.rlim_cur, rlim_t(openDescriptors() + flood + 64));
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &roomy), 0);
        for (int i = 0; i < flood; ++i)
            clients.push_back(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        ASSERT_TRUE(std::all_of(clients.begin(), clients.end(), [](int client) { return client >= 0; }));
    }
    rlimit tight = previous;
    tight.rlim_cur = rlim_t(openDescriptors() + 16);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);

    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(instance.ListeningPath());
    ASSERT_LT(size_t(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    int connected = 0;
    int mostHeld = 0;
    for (const int client : clients) {
        // While the listener's queue is full, it takes connections meanwhile.
        bool made = false;
        WaitUntil([&] {
            mostHeld = std::max(mostHeld, instance.HeldConnections());
            made = ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
            return made || (errno != EAGAIN && errno != EINTR);
        });
        if (!made)
            break;
        ++connected;
    }
    // The listener has met the limit while it took them.
    WaitUntil([&] {
        mostHeld = std::max(mostHeld, instance.HeldConnections());
        return !warnings.isEmpty();
    });
    for (const int client : clients)
        ::close(client);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &previous), 0);

    EXPECT_EQ(connected, flood) << "the listener went away during the flood";
    EXPECT_LE(mostHeld, SingleInstance::MaxHeldConnections);
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                            [](const QString& text) { return text.contains("cannot take a connection"); }))
        << warnings.join('\n').toStdString();
    ASSERT_TRUE(allConnectionsOver());
    expectStillServing();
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
