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
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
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

sockaddr_un addressOf(const QString& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::min(size_t(name.size()), sizeof address.sun_path - 1));
    return address;
}

// A socket bound to `path` (listening when `listens`); -1 when that fails.
int bindSocket(const QString& path, bool listens)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    if (descriptor < 0 || ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        (listens && ::listen(descriptor, 64) != 0)) {
        if (descriptor >= 0)
            ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Whether `path` is a socket, and which one (device and inode).
std::optional<std::pair<dev_t, ino_t>> socketAt(const QString& path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return std::nullopt;
    return std::pair{info.st_dev, info.st_ino};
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

// A cleaner of the folder removes the socket, or something else takes its
// name: the listener notices on its own, listens there again, says so, and
// the next sender is served.
TEST_F(Listener, ItListensAgainWhenItsNameNoLongerLeadsToItsSocket)
{
    QStringList warnings;
    QObject::connect(&instance, &SingleInstance::ListenerWarning, [&warnings](const QString& text) { warnings.append(text); });
    const QString name = instance.ListeningPath();
    const struct
    {
        const char* name;
        std::function<void()> replace;
        const char* said;
    } cases[] = {
        {"removed", [] {}, "was removed"},
        {"a file in its place",
         [&name] {
             QFile file(name);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         "Something else took the place"},
        {"a socket nobody listens on in its place", [&name] { ::close(bindSocket(name, false)); },
         "Something else took the place"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        ASSERT_TRUE(socketAt(name).has_value());
        ASSERT_TRUE(QFile::remove(name));
        c.replace();

        ASSERT_TRUE(WaitUntil([&] { return !warnings.isEmpty(); })) << "the listener did not notice";
        EXPECT_TRUE(warnings.first().contains(QLatin1String(c.said)) && warnings.first().contains("listens again"))
            << warnings.join('\n').toStdString();
        EXPECT_TRUE(socketAt(name).has_value()) << "no socket at the name";
        EXPECT_EQ(instance.ListeningPath(), name);
        expectStillServing();
    }
}

// A socket on which another process listens is never taken from it: the
// listener says that it cannot listen on its name, and takes the name back
// once nobody listens there any more.
TEST_F(Listener, ASocketOnWhichAnotherProcessListensIsLeftAlone)
{
    QStringList warnings;
    QObject::connect(&instance, &SingleInstance::ListenerWarning, [&warnings](const QString& text) { warnings.append(text); });
    const QString name = instance.ListeningPath();
    ASSERT_TRUE(QFile::remove(name));
    const int other = bindSocket(name, true);
    ASSERT_GE(other, 0) << std::strerror(errno);
    const auto others = socketAt(name);

    ASSERT_TRUE(WaitUntil([&] { return !warnings.isEmpty(); })) << "the listener did not notice";
    EXPECT_TRUE(warnings.first().contains("another process listens on it")) << warnings.join('\n').toStdString();
    // Still the other process's socket: a connection to the name reaches it.
    EXPECT_EQ(socketAt(name), others);
    QLocalSocket socket;
    socket.connectToServer(name);
    EXPECT_TRUE(socket.waitForConnected(5000));
    socket.abort();

    // The other process ends; its socket file stays behind.
    ::close(other);
    ASSERT_TRUE(WaitUntil([&] { return warnings.last().contains("listens again"); })) << warnings.join('\n').toStdString();
    expectStillServing();
}

} // namespace
