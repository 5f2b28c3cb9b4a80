// Drives the built penmark executable: a first process listens, later ones
// hand their link or push payload over to it.
#include "HostProcess.h"

#include "deployment/HostTexts.h"
#include "host/HandOverMessage.h"
#include "host/HostTrace.h"
#include "host/SingleInstance.h"
#include "support/RunTask.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using penmark::host::HandOverMessage;
using penmark::host::HostTrace;
using penmark::host::SingleInstance;
using penmark::test::HostProcess;
using penmark::test::TempDataDir;

namespace {

constexpr auto link = "penmark:PGV4YW1wbGUvPg==";

// Whether the process `pid` has a file of this name open.
bool holdsOpen(qint64 pid, const QString& fileName)
{
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& name : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(QFile::symLinkTarget(descriptors.filePath(name))).fileName() == fileName)
            return true;
    }
    return false;
}

class HandOver : public testing::Test
{
protected:
    void StartFirst()
    {
        first.Start();
        ASSERT_FALSE(first.WaitForEvent("listening").isEmpty()) << "the first penmark did not start";
    }

    void TearDown() override { first.Stop(); }

    HostProcess first;
};

TEST_F(HandOver, SecondProcessHandsLinkAndSourceToTheFirst)
{
    StartFirst();

    EXPECT_EQ(HostProcess::Run({"--source", "com.example.app", link}), 0);

    const QJsonObject received = first.WaitForEvent("link");
    ASSERT_FALSE(received.isEmpty());
    EXPECT_EQ(received.value("source").toString(), "com.example.app");
    EXPECT_EQ(received.value("digest").toString(), HostTrace::Digest(QString::fromLatin1(link)));
    EXPECT_EQ(received.value("length").toInt(), int(qstrlen(link)));
}

TEST_F(HandOver, SecondProcessHandsPushPayloadToTheFirst)
{
    StartFirst();
    const QJsonObject payload{{"data", QJsonObject{{"message", QJsonObject{{"text", "open penmark:abc"}}}}}};
    QFile file(TempDataDir::File("payload.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(payload).toJson());
    file.close();

    EXPECT_EQ(HostProcess::Run({"--push", file.fileName()}), 0);

    const QJsonObject received = first.WaitForEvent("push");
    ASSERT_FALSE(received.isEmpty());
    EXPECT_EQ(received.value("digest").toString(), HostTrace::Digest(payload));
}

TEST_F(HandOver, SecondProcessWithoutArgumentsRaisesTheFirst)
{
    StartFirst();
    EXPECT_EQ(HostProcess::Run({}), 0);
    EXPECT_FALSE(first.WaitForEvent("activate").isEmpty());
}

TEST_F(HandOver, FirstProcessGetsItsOwnLink)
{
    first.Start({"--source", "com.example.app", link});
    const QJsonObject received = first.WaitForEvent("link");
    ASSERT_FALSE(received.isEmpty());
    EXPECT_EQ(received.value("source").toString(), "com.example.app");
}

TEST_F(HandOver, BadPushFileFailsInTheSecondProcessAndReachesNobody)
{
    StartFirst();
    QString errors;
    EXPECT_EQ(HostProcess::Run({"--push", TempDataDir::File("missing.json")}, &errors), 1);
    EXPECT_TRUE(errors.contains("push payload file")) << errors.toStdString();
    // The first process is still there and takes the next one.
    EXPECT_EQ(HostProcess::Run({}), 0);
    EXPECT_FALSE(first.WaitForEvent("activate").isEmpty());
    for (const QJsonObject& event : first.Events())
        EXPECT_NE(event.value("event").toString(), "push");
}

TEST_F(HandOver, StaleSocketOfACrashedProcessDoesNotBlockStartUp)
{
    StartFirst();
    first.Process().kill(); // SIGKILL: the socket file stays behind
    ASSERT_TRUE(first.Process().waitForFinished(5000));
    QString socketPath = SingleInstance::ServerName();
    if (!socketPath.contains('/'))
        socketPath = QDir(QDir::tempPath()).filePath(socketPath);
    ASSERT_TRUE(QFileInfo::exists(socketPath)) << "the fixture did not leave a stale socket";

    HostProcess next;
    next.Start();
    ASSERT_FALSE(next.WaitForEvent("listening").isEmpty());
    EXPECT_EQ(HostProcess::Run({link}), 0);
    EXPECT_FALSE(next.WaitForEvent("link").isEmpty());
}

TEST_F(HandOver, TwoProcessesStartingTogetherLeaveOneRunning)
{
    // The first process is held inside its start, after it found nobody
    // listening and before it listens itself: its platform reads its screen
    // set-up from a FIFO that the test fills only later. A second process
    // started meanwhile must wait for it instead of listening too.
    const QString setup = TempDataDir::File("screens.json");
    const QByteArray setupName = QFile::encodeName(setup);
    ASSERT_EQ(::mkfifo(setupName.constData(), 0600), 0);
    first.Start({}, QStringLiteral("offscreen:configfile=") + setup);
    int writer = -1;
    ASSERT_TRUE(penmark::test::WaitUntil(
        [&] { return (writer = ::open(setupName.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }, 15000))
        << "the first process did not reach its platform set-up";

    HostProcess second;
    second.Start();
    // The first goes on only once the second has come to the start lock,
    // where it must wait: it has the lock file open (a second process that
    // skips the lock never opens it).
    const QString lock = QString(penmark::deployment::InstanceLockFileName);
    ASSERT_TRUE(penmark::test::WaitUntil([&] { return holdsOpen(second.Process().processId(), lock); }))
        << "the second process did not come to the start lock";
    const QByteArray screens =
        R"({"screens":[{"name":"test","x":0,"y":0,"width":800,"height":600,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
    ASSERT_EQ(::write(writer, screens.constData(), size_t(screens.size())), screens.size());
    ::close(writer);

    ASSERT_FALSE(first.WaitForEvent("listening").isEmpty());
    ASSERT_TRUE(penmark::test::WaitUntil([&] { return second.Process().state() == QProcess::NotRunning; }, 15000))
        << "the second process is still running";
    EXPECT_EQ(second.Process().exitCode(), 0);
    EXPECT_EQ(first.Process().state(), QProcess::Running);
    EXPECT_FALSE(first.WaitForEvent("activate").isEmpty());
}

// Sends raw bytes to the running process and answers its one-byte reply
// (0 when it closed without answering).
char sendRaw(const QByteArray& bytes)
{
    QLocalSocket socket;
    socket.connectToServer(SingleInstance::ServerName());
    if (!socket.waitForConnected(5000))
        return 0;
    socket.write(bytes);
    socket.waitForBytesWritten(5000);
    penmark::test::WaitUntil([&] { return socket.bytesAvailable() > 0 || socket.state() == QLocalSocket::UnconnectedState; }, 10000);
    char reply = 0;
    socket.getChar(&reply);
    return reply;
}

QByteArray frame(quint32 length, const QByteArray& body)
{
    QByteArray header(HandOverMessage::HeaderSize, Qt::Uninitialized);
    qToBigEndian(length, header.data());
    return header + body;
}

TEST_F(HandOver, RunningProcessRefusesOversizedAndMalformedMessages)
{
    StartFirst();
    const QByteArray linkBody = R"({"kind":"link","link":"penmark:x","source":""})";
    const QByteArray unknownBody = R"({"kind":"erase"})";
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"oversized", frame(HandOverMessage::MaxBodySize + 1, QByteArray(64 * 1024, 'x'))},
        {"empty", frame(0, {})},
        {"not json", frame(8, "not json")},
        {"unknown kind", frame(quint32(unknownBody.size()), unknownBody)},
        {"trailing bytes", frame(quint32(linkBody.size()), linkBody + "extra")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sendRaw(c.bytes), 'R') << c.name;

    // The good frame is accepted, and only it reached the entry.
    EXPECT_EQ(sendRaw(frame(quint32(linkBody.size()), linkBody)), 'A');
    EXPECT_FALSE(first.WaitForEvent("link").isEmpty());
    int links = 0;
    for (const QJsonObject& event : first.Events())
        links += event.value("event").toString() == "link";
    EXPECT_EQ(links, 1);
}

} // namespace
