// The penmark executable: launch order, and a link given to a second process
// reaching the first process's root page.
#include "HostProcess.h"

#include "host/HostTrace.h"
#include "support/Gzip.h"
#include "support/TempDataDir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using penmark::host::HostTrace;
using penmark::test::HostProcess;

namespace {

// Runs the real penmark program through HostProcess and judges it from outside, by the JSON events
// it reports, its exit codes and the files in the test's data folder. The hand-over tests start
// one long-lived process, wait for its "listening" event, and then run a second, short-lived one
// whose arguments should arrive at the first. That wait comes first because a second process can
// hand over only to one that already listens. An empty object from WaitForEvent counts as an event
// that did not come. eventNames reduces the events to their names in the same order, so that
// launch order can be compared by index.
QStringList eventNames(const QList<QJsonObject>& events)
{
    QStringList names;
    for (const QJsonObject& event : events)
        names.append(event.value("event").toString());
    return names;
}

TEST(LaunchProcess, ColdStartMakesOneLoggerThenOneAppAndShowsTheRootPage)
{
    HostProcess first;
    first.Start();
    const QJsonObject shown = first.WaitForEvent("shown");
    ASSERT_FALSE(shown.isEmpty()) << "penmark did not start";
    EXPECT_TRUE(shown.value("rootPage").toBool());
    // The list is read only after this event, so a second logger or app made on the way to
    // listening would be in the counts below.
    ASSERT_FALSE(first.WaitForEvent("listening").isEmpty());
    const QStringList names = eventNames(first.Events());
    EXPECT_EQ(names.count("logger"), 1);
    EXPECT_EQ(names.count("app"), 1);
    // indexOf gives -1 for a missing name, which would pass a less-than check. The two counts
    // above and the earlier wait for "shown" rule that out.
    EXPECT_LT(names.indexOf("logger"), names.indexOf("app"));
    EXPECT_LT(names.indexOf("app"), names.indexOf("shown"));
}

TEST(LaunchProcess, LinkGivenToASecondProcessReachesTheFirstProcessRootPage)
{
    HostProcess first;
    first.Start();
    ASSERT_FALSE(first.WaitForEvent("listening").isEmpty()) << "penmark did not start";

    // Run returns the exit code, so the second process has ended by the next line. The digest is
    // expected over the text after "penmark:" alone, without the scheme.
    EXPECT_EQ(HostProcess::Run({"--source", "org.caller", "penmark:UkVRVUVTVA=="}), 0);
    const QJsonObject request = first.WaitForEvent("request");
    ASSERT_FALSE(request.isEmpty());
    EXPECT_EQ(request.value("digest").toString(), HostTrace::Digest(QStringLiteral("UkVRVUVTVA==")));
}

TEST(LaunchProcess, PushGivenToASecondProcessReachesTheFirstProcessRootPage)
{
    HostProcess first;
    first.Start();
    ASSERT_FALSE(first.WaitForEvent("listening").isEmpty()) << "penmark did not start";
    const QString file = penmark::test::TempDataDir::File("payload.json");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The link stands inside a sentence three levels down in the JSON. The digest expected below
    // covers only what follows "penmark:", so the words before it must not reach the request.
    out.write(R"({"data":{"message":{"text":"New request: penmark:UFVTSA=="}}})");
    // Closing writes out QFile's buffer; without it the other process could find the file empty.
    out.close();

    EXPECT_EQ(HostProcess::Run({"--push", file}), 0);
    const QJsonObject request = first.WaitForEvent("request");
    ASSERT_FALSE(request.isEmpty());
    EXPECT_EQ(request.value("digest").toString(), HostTrace::Digest(QStringLiteral("UFVTSA==")));
    EXPECT_TRUE(first.WaitForEvent("push-done").value("opened").toBool());
}

// A start takes group and other rights off everything in the data folder at
// every depth, whoever left it open, and follows no link out of it.
TEST(LaunchProcess, AStartMakesEverythingInTheDataFolderPrivate)
{
    const QDir data(penmark::test::TempDataDir::Path());
    // In Unix terms this is 0644, and openFolder adds the execute bits to make 0755.
    constexpr QFile::Permissions openFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    constexpr QFile::Permissions openFolder = openFile | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString outsideFile = outside.filePath("shared.txt");
    const QStringList folders = {"store", "store/local", "store/local/requests", "files", "files/nested"};
    const QStringList files = {"store/local/requests/requests.db", "penmark-log-1.txt", "files/document.pdf",
                               "files/nested/note.txt", "deployment.json"};
    for (const QString& folder : folders) {
        ASSERT_TRUE(data.mkpath(folder));
        QFile::setPermissions(data.filePath(folder), openFolder);
    }
    // A named list: the range of a for loop must not be a reference into a temporary.
    const QStringList written = QStringList(files) << outsideFile;
    for (const QString& name : written) {
        // filePath returns an absolute name unchanged, so outsideFile goes through the same loop
        // and gets the same open rights without landing in the data folder.
        QFile file(data.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name == "deployment.json" ? "{}" : "");
        file.close();
        QFile::setPermissions(file.fileName(), openFile);
    }
    // Changing rights through this link would change its target, which the last check of the test
    // would notice.
    ASSERT_TRUE(QFile::link(outsideFile, data.filePath("files/link-out")));
    QFile::setPermissions(data.path(), openFolder);

    HostProcess first;
    first.Start();
    ASSERT_FALSE(first.WaitForEvent("listening").isEmpty()) << "penmark did not start";

    // The empty name in front stands for the data folder itself, which was opened to 0755 as well.
    for (const QString& name : QStringList{QString()} + folders + files) {
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther;
        // A file left at 0644 keeps 0044 under this mask and fails; one at 0600 gives 0 and
        // passes.
        EXPECT_EQ(QFileInfo(name.isEmpty() ? data.path() : data.filePath(name)).permissions() & others,
                  QFile::Permissions())
            << (name.isEmpty() ? "the data folder" : name.toStdString());
    }
    EXPECT_EQ(QFileInfo(outsideFile).permissions() & QFile::ReadOther, QFile::ReadOther)
        << "a file outside the data folder was changed through a link";
}

// The most memory the process has held so far (its peak resident size), in bytes.
qint64 peakMemory(qint64 pid)
{
    // Linux reports the peak in kB: a line "VmHWM: 51200 kB" loses its six-character label, is
    // trimmed and split at the space, and 51200 * 1024 gives 52428800 bytes. The result is -1 when
    // the file does not open or has no such line.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// A link of 81 KB whose request inflates to 60 MiB inside one field: the
// running penmark refuses it at the field's bound, having read little of it,
// and answers every hand-over meanwhile.
TEST(LaunchProcess, AnInflatingLinkIsRefusedEarlyWhileHandOversAreAnswered)
{
    HostProcess first;
    first.Start();
    ASSERT_FALSE(first.WaitForEvent("listening").isEmpty()) << "penmark did not start";
    // With the root page already up, the memory spent on showing it belongs to the baseline and
    // not to the link.
    ASSERT_FALSE(first.WaitForEvent("shown").isEmpty());
    const QByteArray gzip = penmark::test::GzipRepeated("<?xml version=\"1.0\"?><SigningRequest><RequestId>",
                                                        QByteArray(1024 * 1024, 'A'), 60,
                                                        "</RequestId><Kind>Sign</Kind></SigningRequest>");
    const QString link = QStringLiteral("penmark:") + QString::fromLatin1(gzip.toBase64());
    // The link travels as one command-line argument, and Linux limits a single argument to 128 KiB
    // with 4 KiB pages.
    ASSERT_LT(link.size(), 100 * 1024);
    const qint64 before = peakMemory(first.Process().processId());
    ASSERT_GT(before, 0);

    EXPECT_EQ(HostProcess::Run({link}), 0);
    // The refusal is looked for in the log files, so each call reads every .txt file at the top of
    // the data folder afresh.
    const auto refused = [] {
        for (const QFileInfo& file : QDir(penmark::test::TempDataDir::Path()).entryInfoList({"*.txt"}, QDir::Files)) {
            QFile log(file.filePath());
            if (log.open(QIODevice::ReadOnly) &&
                log.readAll().contains("The element RequestId is longer than 1024 characters."))
                return true;
        }
        return false;
    };
    // Until the log shows the refusal, the running penmark keeps answering.
    QDeadlineTimer guard(120000);
    // A run without arguments is a hand-over too, and exit code 0 shows that it was answered. The
    // loop also ends after two minutes, so the refusal is checked once more below.
    while (!refused() && !guard.hasExpired())
        ASSERT_EQ(HostProcess::Run({}), 0) << "a hand-over was not answered";
    ASSERT_TRUE(refused()) << "the link was not refused at its field's bound";
    // Reading all 60 MiB would take some hundreds of MiB.
    const qint64 grown = peakMemory(first.Process().processId()) - before;
    // The bound is about half of the 60 MiB, so even one full copy of the inflated field would
    // exceed it.
    EXPECT_LT(grown, qint64(32) * 1024 * 1024) << "reading the link took " << grown / (1024 * 1024) << " MiB";
}

} // namespace
