// Drives the built penmark executable: a first process listens, later ones
// hand their link or push payload over to it.
#include "HostProcess.h"

#include "deployment/HostTexts.h"
#include "host/HandOverMessage.h"
#include "host/HostTrace.h"
#include "host/SingleInstance.h"
#include "host/StartLock.h"
#include "support/RunTask.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using penmark::host::HandOverMessage;
using penmark::host::HostTrace;
using penmark::host::SingleInstance;
using penmark::host::StartLock;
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

// How many descriptors the process `pid` has open.
int openDescriptors(qint64 pid)
{
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// Room for `more` descriptors in this process while it lives (the soft limit
// raised as far as the hard one allows).
class DescriptorRoom
{
public:
    explicit DescriptorRoom(int more)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_previous);
        const rlim_t wanted = rlim_t(openDescriptors(::getpid()) + more);
        if (m_previous.rlim_cur >= wanted) {
            m_made = true;
            return;
        }
        rlimit raised = m_previous;
        raised.rlim_cur = wanted;
        m_made = wanted <= m_previous.rlim_max && ::setrlimit(RLIMIT_NOFILE, &raised) == 0;
    }
    ~DescriptorRoom() { ::setrlimit(RLIMIT_NOFILE, &m_previous); }
    DescriptorRoom(const DescriptorRoom&) = delete;
    DescriptorRoom& operator=(const DescriptorRoom&) = delete;
    bool Made() const { return m_made; }

private:
    rlimit m_previous{};
    bool m_made = false;
};

// Connects the non-blocking socket `client` to the local socket `path`,
// waiting while the listener's queue is full. False when nobody listens there.
bool connectTo(int client, const QString& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::min(size_t(name.size()), sizeof address.sun_path - 1));
    bool connected = false;
    penmark::test::WaitUntil([&] {
        if (::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return connected = true;
        return errno != EAGAIN && errno != EINTR;
    });
    return connected;
}

// Whether penmark's log files in the data folder hold `text`.
bool logsContain(const QString& text)
{
    const QDir folder(TempDataDir::Path());
    for (const QString& name : folder.entryList({QStringLiteral("penmark-log-*.txt")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()).contains(text))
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

// A link the running penmark could only drop says why in the second process,
// which fails; the running one hears nothing of it.
TEST_F(HandOver, ALinkWithNoRequestOfOursFailsInTheSecondProcess)
{
    StartFirst();
    for (const char* bad : {"https://example.com/sign", "penmark:"}) {
        SCOPED_TRACE(bad);
        QString errors;
        EXPECT_EQ(HostProcess::Run({"--source", "com.example.app", bad}, &errors), 2);
        EXPECT_TRUE(errors.contains("not a Penmark link")) << errors.toStdString();
    }
    EXPECT_EQ(HostProcess::Run({}), 0);
    EXPECT_FALSE(first.WaitForEvent("activate").isEmpty());
    for (const QJsonObject& event : first.Events())
        EXPECT_NE(event.value("event").toString(), "link");
}

// `--push` takes a regular file only: a FIFO nobody writes, a device or a
// folder is refused at once, with or without a running penmark, and the
// process ends by itself with a message.
TEST_F(HandOver, APushFileThatIsNoRegularFileIsRefusedAtOnce)
{
    const QString fifo = TempDataDir::File("payload.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = TempDataDir::File("payload.d");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const bool running : {false, true}) {
        if (running)
            StartFirst();
        for (const QString& path : {fifo, QStringLiteral("/dev/null"), QStringLiteral("/dev/zero"), folder}) {
            SCOPED_TRACE(path.toStdString() + (running ? " (penmark running)" : " (none running)"));
            QString errors;
            EXPECT_EQ(HostProcess::Run({"--push", path}, &errors), 1);
            EXPECT_TRUE(errors.contains("is not a regular file")) << errors.toStdString();
        }
    }
    for (const QJsonObject& event : first.Events())
        EXPECT_NE(event.value("event").toString(), "push");
}

// Its descriptors held by a flood of 1,100 idle connections (the running
// penmark is given room for a few more than it has open, so that it runs out
// whatever the machine's limit), the listener goes on listening: once the
// flood is over, a second penmark hands over to it, and the log says what
// happened.
TEST_F(HandOver, ElevenHundredIdleConnectionsLeaveTheRunningOneListening)
{
    StartFirst();
    const qint64 pid = first.Process().processId();
    // Settled: the database is opened once the window was painted.
    ASSERT_TRUE(penmark::test::WaitUntil([&] { return holdsOpen(pid, QStringLiteral("requests.db")); }));

    constexpr int flood = 1100;
    DescriptorRoom ownRoom(flood + 64);
    ASSERT_TRUE(ownRoom.Made()) << "this process cannot open " << flood << " connections";
    std::vector<int> clients;
    for (int i = 0; i < flood; ++i) {
        const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(client, 0) << std::strerror(errno);
        clients.push_back(client);
    }
    const rlim_t room = rlim_t(openDescriptors(pid) + 16);
    const rlimit tight{room, room};
    ASSERT_EQ(::prlimit(pid_t(pid), RLIMIT_NOFILE, &tight, nullptr), 0) << std::strerror(errno);

    int connected = 0;
    for (const int client : clients) {
        if (connectTo(client, SingleInstance::ServerName()))
            ++connected;
    }
    EXPECT_EQ(connected, flood) << "the listener went away during the flood";
    for (const int client : clients)
        ::close(client);

    EXPECT_EQ(HostProcess::Run({}), 0);
    EXPECT_FALSE(first.WaitForEvent("activate").isEmpty());
    EXPECT_EQ(first.Process().state(), QProcess::Running);
    EXPECT_TRUE(penmark::test::WaitUntil([] { return logsContain("cannot take a connection"); }))
        << "the log does not say that the listener ran out of descriptors";
}

// A cleaner removes the running penmark's socket: a link handed over
// afterwards still lands (the sender waits while the running one makes its
// socket again), and the log says that it listens again.
TEST_F(HandOver, ARemovedSocketIsMadeAgainAndALinkSentAfterwardsLands)
{
    StartFirst();
    const QString socket = SingleInstance::ServerName();
    ASSERT_TRUE(QFile::remove(socket));

    QString errors;
    EXPECT_EQ(HostProcess::Run({"--source", "com.example.app", link}, &errors), 0) << errors.toStdString();
    const QJsonObject received = first.WaitForEvent("link");
    ASSERT_FALSE(received.isEmpty());
    EXPECT_EQ(received.value("source").toString(), "com.example.app");
    struct stat info = {};
    ASSERT_EQ(::lstat(QFile::encodeName(socket).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_TRUE(penmark::test::WaitUntil([] { return logsContain("was removed; the hand-over listener listens again"); }))
        << "the log does not say that the listener listens again";
}

namespace {

constexpr auto waitingText = "waiting for the running penmark";

// Holds the data folder's start lock as a running penmark does.
std::unique_ptr<StartLock> holdDataFolder()
{
    auto lock = std::make_unique<StartLock>(TempDataDir::File(penmark::deployment::InstanceLockFileName));
    return lock->TryTake() ? std::move(lock) : nullptr;
}

} // namespace

// The data folder is held and nobody answers: a second penmark says at once
// that it waits; once the time is up it says so and ends, having started
// nothing beside the holder (no log, no application, no window).
TEST_F(HandOver, BesideAHolderThatDoesNotAnswerNoSecondOneStarts)
{
    const auto held = holdDataFolder();
    ASSERT_TRUE(held);

    HostProcess second;
    second.SetVariable(QString::fromLatin1(SingleInstance::StartWaitVariable), QStringLiteral("300"));
    second.Start({link});
    ASSERT_TRUE(penmark::test::WaitUntil([&] { return second.Process().state() == QProcess::NotRunning; }))
        << "a second penmark started beside the holder";
    EXPECT_EQ(second.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.Process().exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(second.Process().readAllStandardError());
    const qsizetype waiting = errors.indexOf(waitingText);
    EXPECT_GE(waiting, 0) << errors.toStdString();
    EXPECT_GT(errors.indexOf("Another penmark holds this data folder"), waiting) << errors.toStdString();
    EXPECT_TRUE(second.Events().isEmpty()) << QJsonDocument(second.Events().value(0)).toJson().toStdString();
}

// While it waits it has said so already, and it hands over as soon as the
// holder listens.
TEST_F(HandOver, ASenderSaysAtOnceThatItWaitsAndHandsOverOnceTheHolderListens)
{
    const auto held = holdDataFolder();
    ASSERT_TRUE(held);

    HostProcess sender;
    sender.Start({link});
    QString errors;
    ASSERT_TRUE(penmark::test::WaitUntil([&] {
        errors += QString::fromLocal8Bit(sender.Process().readAllStandardError());
        return errors.contains(waitingText) || sender.Process().state() == QProcess::NotRunning;
    })) << errors.toStdString();
    ASSERT_EQ(sender.Process().state(), QProcess::Running) << errors.toStdString();

    SingleInstance listener;
    QStringList links;
    QObject::connect(&listener, &SingleInstance::LinkReceived, [&links](const QString& text) { links.append(text); });
    listener.Listen();
    ASSERT_TRUE(penmark::test::WaitUntil([&] { return sender.Process().state() == QProcess::NotRunning; }));
    EXPECT_EQ(sender.Process().exitCode(), 0) << sender.Process().readAllStandardError().toStdString();
    EXPECT_EQ(links, QStringList{QString::fromLatin1(link)});
    EXPECT_TRUE(sender.Events().isEmpty());
}

// Links to files elsewhere stand at the names of files penmark makes: the
// settings, the start lock and the database (and a FIFO where the log's
// index belongs). Penmark starts, uses files of its own under those names
// and logs each link it moved aside; the files the links point to keep
// their bytes and their modes.
TEST_F(HandOver, LinksAtTheNamesOfItsOwnFilesAreMovedAsideAndItStarts)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString databaseFolder = TempDataDir::File("store/local/requests");
    ASSERT_TRUE(QDir().mkpath(databaseFolder));
    const struct
    {
        QString name;
        QByteArray content;
    } links[] = {
        {QStringLiteral("settings.ini"), "[Other]\nValue=1\n"},
        {QString(penmark::deployment::InstanceLockFileName), "not a lock\n"},
        {QStringLiteral("store/local/requests/requests.db"), "not a database\n"},
    };
    for (const auto& link : links) {
        const QString target = outside.filePath(QFileInfo(link.name).fileName());
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(link.content);
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
        ASSERT_TRUE(QFile::link(target, TempDataDir::File(link.name)));
    }

    // A FIFO nobody writes where the log's index belongs is no file either.
    const QString index = TempDataDir::File("penmark-log.index");
    ASSERT_EQ(::mkfifo(QFile::encodeName(index).constData(), 0600), 0);

    StartFirst();
    // Settled: the database was opened and the settings' key check stored.
    ASSERT_TRUE(penmark::test::WaitUntil([&] {
        return holdsOpen(first.Process().processId(), QStringLiteral("requests.db")) &&
               logsContain(QStringLiteral("Local database opened")) &&
               QFileInfo(TempDataDir::File("settings.ini")).size() > 0;
    }));
    EXPECT_TRUE(penmark::test::WaitUntil([] { return logsContain("settings.ini, where a file of Penmark belongs"); }));
    EXPECT_TRUE(penmark::test::WaitUntil([] { return logsContain("requests.db, where a file of Penmark belongs"); }));
    first.Stop();
    const QString errors = QString::fromLocal8Bit(first.Process().readAllStandardError());
    EXPECT_TRUE(errors.contains(QString(penmark::deployment::InstanceLockFileName) + ", where a file of the application belongs"))
        << errors.toStdString();

    for (const auto& link : links) {
        SCOPED_TRACE(link.name.toStdString());
        const QString target = outside.filePath(QFileInfo(link.name).fileName());
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), link.content);
        struct stat info = {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0644u);
        const QFileInfo own(TempDataDir::File(link.name));
        EXPECT_TRUE(own.isFile() && !own.isSymLink());
        const QStringList aside = own.dir().entryList({own.fileName() + QStringLiteral(".link-*")},
                                                      QDir::AllEntries | QDir::System);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(QFileInfo(own.dir().filePath(aside.first())).symLinkTarget(), target);
    }
    EXPECT_TRUE(QFileInfo(index).isFile());
    EXPECT_EQ(QDir(TempDataDir::Path()).entryList({QStringLiteral("penmark-log.index.bad-*")}, QDir::System).size(), 1);
}

// A FIFO nobody writes where the settings belong holds neither the start
// nor the settings: it is moved aside and the settings start in a file of
// penmark's own.
TEST_F(HandOver, AFifoWhereTheSettingsBelongIsMovedAsideAndItStarts)
{
    const QString settings = TempDataDir::File("settings.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
    StartFirst();
    ASSERT_TRUE(penmark::test::WaitUntil([&] { return QFileInfo(settings).isFile() && QFileInfo(settings).size() > 0; }))
        << "the settings were not stored";
    EXPECT_EQ(QDir(TempDataDir::Path()).entryList({QStringLiteral("settings.ini.bad-*")}, QDir::System).size(), 1);
    EXPECT_TRUE(penmark::test::WaitUntil([] { return logsContain("settings.ini, where a file of Penmark belongs"); }));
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
    QString errors;
    EXPECT_EQ(HostProcess::Run({link}, &errors), 0) << errors.toStdString();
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
        [&] { return (writer = ::open(setupName.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }, 60000))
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
    ASSERT_TRUE(penmark::test::WaitUntil([&] { return second.Process().state() == QProcess::NotRunning; }, 60000))
        << "the second process is still running";
    EXPECT_EQ(second.Process().exitCode(), 0) << second.Process().readAllStandardError().toStdString();
    EXPECT_EQ(first.Process().state(), QProcess::Running);
    EXPECT_FALSE(first.WaitForEvent("activate").isEmpty());
}

// 200 processes hand their links to one running penmark at once, which
// holds the start lock: each finds the running penmark and hands over
// without the lock, and every link arrives.
TEST_F(HandOver, TwoHundredSendersAtOnceAllArriveWithoutTheStartLock)
{
    StartFirst();
    // The running penmark holds the start lock for its whole life.
    StartLock starting(TempDataDir::File(penmark::deployment::InstanceLockFileName));
    ASSERT_FALSE(starting.TryTake());

    constexpr int senders = 200;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < senders; ++i) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(HostProcess::SenderEnvironment());
        process->setProcessChannelMode(QProcess::MergedChannels);
        // The marker text: the running penmark takes it and starts no run.
        process->start(QStringLiteral(PENMARK_EXECUTABLE),
                       {QStringLiteral("--source"), QStringLiteral("org.caller.%1").arg(i), QStringLiteral("penmark:open")});
        processes.push_back(std::move(process));
    }
    ASSERT_TRUE(penmark::test::WaitUntil(
        [&] {
            return std::all_of(processes.begin(), processes.end(),
                               [](const auto& process) { return process->state() == QProcess::NotRunning; });
        },
        240000))
        << "the senders did not end";
    for (int i = 0; i < senders; ++i) {
        QProcess& process = *processes.at(size_t(i));
        EXPECT_TRUE(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            << "sender " << i << ": " << process.readAll().toStdString();
    }

    QSet<QString> sources;
    penmark::test::WaitUntil(
        [&] {
            for (const QJsonObject& event : first.Events()) {
                if (event.value("event").toString() == "link")
                    sources.insert(event.value("source").toString());
            }
            return sources.size() >= senders;
        },
        30000);
    EXPECT_EQ(sources.size(), senders);
}

namespace {

// Sets (or, given null, removes) an environment variable while it lives.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const QString& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        Set(value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    void Set(const QString& value)
    {
        if (value.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, QFile::encodeName(value));
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

QString makeFolder(const QString& path, QFile::Permissions permissions)
{
    QDir().mkpath(path);
    QFile::setPermissions(path, permissions);
    return path;
}

// `path` made `length` characters long by a tail of 'x'.
QString ofLength(const QString& path, qsizetype length)
{
    return path + QString(std::max<qsizetype>(length - path.size(), 0), u'x');
}

constexpr QFile::Permissions privateMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions openFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

} // namespace

// Without a runtime folder of the user's own, or with one whose path is too
// long for a socket name in it, the socket goes to a folder of a name
// everybody can know in the temporary folder (in /tmp when the temporary
// folder's path is too long as well). Whatever else holds that name first,
// penmark starts, takes links, and its socket is in a folder of the user's
// alone (a real folder, owned, closed to others) under a name that fits.
TEST_F(HandOver, TheSocketLivesInAPrivateFolderWhateverHoldsTheSharedName)
{
    ScopedVariable runtime("XDG_RUNTIME_DIR", QString());
    const struct
    {
        const char* name;
        std::function<void(const QString& shared)> prepare;
        bool sharedUsed;
        bool needsRoot;
        // The temporary folder's path is too long for a socket name in it:
        // the socket's folder is "penmark-<user id>" in /tmp.
        bool longTemporary = false;
    } cases[] = {
        {"nothing", [](const QString&) {}, true, false},
        {"a runtime folder too long for a socket name",
         [&runtime](const QString&) { runtime.Set(makeFolder(ofLength(TempDataDir::File("run"), 113), privateMode)); },
         true, false},
        {"a runtime and a temporary folder too long for a socket name",
         [&runtime](const QString&) { runtime.Set(makeFolder(ofLength(TempDataDir::File("run"), 113), privateMode)); },
         false, false, true},
        {"another user's runtime folder",
         [&runtime](const QString&) {
             const QString folder = makeFolder(TempDataDir::File("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
             ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
             runtime.Set(folder);
         },
         true, true},
        {"an own folder open to others", [](const QString& shared) { makeFolder(shared, openFolder); }, true, false},
        {"a file",
         [](const QString& shared) {
             QFile file(shared);
             file.open(QIODevice::WriteOnly);
         },
         false, false},
        {"a link to an own folder",
         [](const QString& shared) { QFile::link(makeFolder(TempDataDir::File("elsewhere"), openFolder), shared); },
         false, false},
        {"another user's folder",
         [](const QString& shared) {
             makeFolder(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
             ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), 65534, 65534), 0);
         },
         false, true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0)
            continue; // only root can give a folder to another user
        runtime.Set(QString());
        QString temporary = TempDataDir::File(QStringLiteral("tmp%1").arg(index++));
        temporary = makeFolder(c.longTemporary ? ofLength(temporary, 100) : temporary, openFolder);
        ScopedVariable tmpdir("TMPDIR", temporary);
        const QString shared = QDir(temporary).filePath(QStringLiteral("penmark-%1").arg(::geteuid()));
        c.prepare(shared);

        HostProcess running;
        running.Start();
        ASSERT_FALSE(running.WaitForEvent("listening").isEmpty()) << "penmark did not start";
        EXPECT_EQ(HostProcess::Run({link}), 0);
        EXPECT_FALSE(running.WaitForEvent("link").isEmpty());

        const QFileInfo socket(SingleInstance::ServerName());
        EXPECT_TRUE(socket.exists()) << socket.filePath().toStdString();
        const QString folder = socket.absolutePath();
        struct stat info = {};
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0) << folder.toStdString();
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_uid, ::geteuid());
        EXPECT_EQ(info.st_mode & 077, 0u) << std::oct << info.st_mode;
        EXPECT_EQ(folder == QDir::cleanPath(shared), c.sharedUsed) << folder.toStdString();
        if (c.longTemporary) {
            EXPECT_EQ(folder, QStringLiteral("/tmp/penmark-%1").arg(::geteuid()));
        }
        EXPECT_LT(QFile::encodeName(socket.filePath()).size(), 108);
        running.Stop();
    }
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
