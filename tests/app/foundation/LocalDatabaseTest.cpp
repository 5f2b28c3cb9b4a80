/*
 * Runs LocalDatabase against real SQLite files in a temporary folder, from plain saving and
 * reading to locked and damaged files. A typical test fills a file through one instance, lets it
 * close at the end of a scope, changes or locks the file from outside, and then opens another
 * instance to see what is left. The outside hand is a raw Qt connection, a DatabaseHolder, a
 * killed child process or DamagedFile. The fixtures build on LocalDatabaseTest, which supplies the
 * path and the recording logger; outcomes are judged by the records read back, the exception type
 * and the logged lines.
 */
#include "app/foundation/LocalDatabase.h"
#include "app/state/AppState.h"

#include "app/crypto/OpensslTool.h"
#include "app/foundation/CryptoService.h"
#include "app/foundation/DatabaseHolder.h"
#include "app/foundation/IDataPathProvider.h"
#include "support/FixedDataPath.h"
#include "support/RecordingLogger.h"
#include "app/services/FakeFileService.h"
#include "deployment/DatabaseTexts.h"
#include "deployment/ServerConfigTexts.h"
#include "platform/core/Error.h"
#include "platform/soap/DataContractJson.h"
#include "platform/ui/DependencyService.h"
#include "service_client/contracts/Service1Record17.h"
#include "service_client/contracts/Service1Record20.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

using namespace penmark;

namespace {

using FixedPath = test::FixedDataPath;

// The same key and status give the same content, so a test can build a fresh record and compare it
// with the stored one instead of keeping a copy.
StoredRequest record(const QString& key, int status = 0)
{
    StoredRequest r;
    r.SetKey(key);
    r.SetLabel(QStringLiteral("label ") + key);
    r.SetJobData(QStringLiteral("job"));
    r.SetStatus(status);
    r.SetSecondFlag(true);
    return r;
}

// Comparing this text compares all the serialized fields at once. The long list test also stores
// it directly as the Document column.
QByteArray jsonOf(const StoredRequest& r)
{
    return QJsonDocument(r.ToJson()).toJson(QJsonDocument::Compact);
}

QStringList keys(const QList<StoredRequest>& records)
{
    QStringList out;
    for (const StoredRequest& r : records)
        out.append(r.Key());
    return out;
}

class LocalDatabaseTest : public ::testing::Test
{
protected:
    // The service registry is static and outlives a test, so it is emptied on both sides: a file
    // service registered by one test must not answer in the next.
    void SetUp() override { ui::DependencyService::Clear(); }
    void TearDown() override { ui::DependencyService::Clear(); }

    FixedPath host{test::TempDataDir::File(QString(deployment::database::FileName))};
    test::RecordingLogger logger;
};

} // namespace

TEST_F(LocalDatabaseTest, RecordsSurviveReopeningInSaveOrder)
{
    {
        // This instance lives in its own scope so that its connection is closed before the second
        // one reads the file.
        LocalDatabase db(host);
        ASSERT_TRUE(db.HasCollection());
        EXPECT_EQ(db.Path(), host.path);
        EXPECT_FALSE(db.HasRecords());
        for (int i = 0; i < 5; ++i)
            db.Save(record(QStringLiteral("k%1").arg(i), i));
        StoredRequest changed = record("k1", 7);
        changed.SetEntries(QStringList{"e1", "e2"});
        changed.SetExtra(QStringLiteral("extra"));
        db.Save(changed); // same key: replaces, keeps its place
        EXPECT_TRUE(db.HasRecords());
    }
    LocalDatabase db(host);
    const QList<StoredRequest> all = db.GetAll();
    EXPECT_EQ(keys(all), QStringList({"k0", "k1", "k2", "k3", "k4"}));
    StoredRequest expected = record("k1", 7);
    expected.SetEntries(QStringList{"e1", "e2"});
    expected.SetExtra(QStringLiteral("extra"));
    EXPECT_EQ(jsonOf(all.at(1)), jsonOf(expected));
    // The application's record limit applies only while its switch is on.
    struct LimitCase { int limit; bool use; qsizetype expected; };
    // With five records stored, a limit of 3 gives 3 when switched on and 5 when switched off; a
    // limit of 0 means no limit even when switched on.
    for (const LimitCase c : {LimitCase{3, true, 3}, LimitCase{3, false, 5}, LimitCase{0, true, 5}}) {
        AppState::SetRecordLimit(c.limit);
        AppState::SetUseRecordLimit(c.use);
        EXPECT_EQ(db.GetAll().size(), c.expected) << c.limit << ' ' << c.use;
    }
    // These settings are static, so they are put back before going on. The next line then shows
    // that a limit passed as an argument works with the switch off.
    AppState::SetRecordLimit(0);
    AppState::SetUseRecordLimit(false);
    EXPECT_EQ(keys(db.GetAll(3)), QStringList({"k0", "k1", "k2"}));

    ASSERT_TRUE(db.FindByKey("k3").has_value());
    EXPECT_EQ(jsonOf(*db.FindByKey("k3")), jsonOf(record("k3", 3)));
    EXPECT_FALSE(db.FindByKey("nope").has_value());
    // The quote must be taken as part of the key. Pasted into the SQL text, this key would make
    // the condition true for every row and a record would come back.
    EXPECT_FALSE(db.FindByKey("k3' OR '1'='1").has_value());

    StoredRequest updated = record("k2", -1);
    EXPECT_TRUE(db.UpdateRecord(updated));
    EXPECT_EQ(db.FindByKey("k2")->Status(), -1);
    // An update never inserts: an unknown key answers false and leaves no row behind.
    EXPECT_FALSE(db.UpdateRecord(record("unknown")));
    EXPECT_FALSE(db.FindByKey("unknown").has_value());

    EXPECT_EQ(db.DeleteRecord(record("k0")), 1);
    EXPECT_EQ(db.DeleteByKey("k4"), 1);
    // The deletes return the number of rows removed, so a repeated delete gives 0 and is no error.
    EXPECT_EQ(db.DeleteByKey("k4"), 0);
    EXPECT_EQ(db.PurgeRecords(), 0);
    EXPECT_EQ(keys(db.GetAll()), QStringList({"k1", "k2", "k3"}));
}

TEST_F(LocalDatabaseTest, WithoutADatabaseReadsAreEmptyAndWritesFail)
{
    // SQLite creates a missing file but not missing folders, so opening fails here. The calls then
    // split into two groups: some answer with an empty or zero result, while those whose caller
    // must know that nothing was read or stored throw.
    FixedPath nowhere(test::TempDataDir::File("missing-folder/sub/requests.db"));
    LocalDatabase db(nowhere);
    EXPECT_FALSE(db.HasCollection());
    // The failed opening is logged once.
    EXPECT_EQ(logger.lines.size(), 1);
    EXPECT_TRUE(db.GetAll().isEmpty());
    EXPECT_THROW(db.ReadAll(), DatabaseUnavailable) << "a list that cannot be read is not an empty one";
    EXPECT_FALSE(db.HasRecords());
    EXPECT_THROW(db.Save(record("k")), Error);
    EXPECT_THROW(db.UpdateRecord(record("k")), Error);
    EXPECT_THROW(db.FindByKey("k"), Error);
    EXPECT_THROW(db.DeleteRecord(record("k")), Error);
    EXPECT_EQ(db.DeleteByKey("k"), 0);
    EXPECT_EQ(db.PurgeRecords(), 0);
    // There is no result to check; the test passes if this returns without throwing.
    db.RemoveEntry("k", "e");
}

TEST_F(LocalDatabaseTest, FailedSaveIsReportedAndStoresNothing)
{
    LocalDatabase db(host);
    EXPECT_THROW(db.Save(record(QString(""))), Error);
    db.Save(record("kept"));
    {
        // Another writer refuses every new row.
        QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "refusing-writer");
        raw.setDatabaseName(host.path);
        ASSERT_TRUE(raw.open());
        // The trigger aborts inserts only, so reading still works and the check below can show
        // that the earlier record is intact. It is created after "kept" was saved.
        QSqlQuery(raw).exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                .arg(deployment::database::StoredRequestCollection));
        raw.close();
    }
    // Qt wants no QSqlDatabase handle left when a connection is removed, hence the scope around
    // raw.
    QSqlDatabase::removeDatabase("refusing-writer");
    logger.lines.clear();
    EXPECT_THROW(db.Save(record("new")), Error);
    EXPECT_TRUE(logger.Contains("Could not save the request"));
    EXPECT_EQ(keys(db.GetAll()), QStringList({"kept"}));
}

TEST_F(LocalDatabaseTest, TwoInstancesOnOneFileSeeEachOther)
{
    LocalDatabase first(host);
    LocalDatabase second(host);
    first.Save(record("a"));
    // The second instance was opened before the first one saved, so neither may answer from a list
    // remembered at opening.
    second.Save(record("b"));
    EXPECT_EQ(keys(first.GetAll()), QStringList({"a", "b"}));
}

// Supplies what AddEntry needs: a certificate file with its password, served by a fake file
// service, and a job whose configuration names a server certificate. One test identity plays both
// the user and the server, which lets the tests open the document key again with the server's
// private key.
class AddEntryTest : public LocalDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base set-up must come first, because it clears the registry and would drop the file
        // service registered below.
        LocalDatabaseTest::SetUp();
        files->certificate = test::ReadFile(identity.Pkcs12(false));
        files->secret = identity.Password;
        ui::DependencyService::Register<IFileService>(files);
        serverDer = test::RunOpenssl({"x509", "-in", identity.CertPem(), "-outform", "DER"});
        job = std::make_shared<Service1Record17>();
        auto config = std::make_shared<Service1Record04>();
        // The server certificate travels as base64 of its DER form inside an option of the
        // configuration XML.
        config->SetValue027(QStringLiteral("<ServerConfiguration><Server><Option Key=\"%1\">%2</Option></Server>"
                                           "</ServerConfiguration>")
                                .arg(deployment::serverconfig::ServerCertificate, QString::fromLatin1(serverDer.toBase64())));
        job->SetValue003(config);
        job->SetValue165(QStringLiteral("job text"));
        logger.tag = QStringLiteral("ITEM-TAG");
    }

    std::shared_ptr<Service1Record20> entryAt(const StoredRequest& r, int index)
    {
        // Entries are stored as JSON text. The record must have a list and the index must lie
        // within it, so the tests check the size first.
        return soap::DataContractJson::FromJsonText<Service1Record20>(r.Entries()->at(index).toUtf8());
    }

    // The document key: the enveloped key opened with the server's private key.
    QString openKey(const Service1Record20& entry)
    {
        CertificateStore store;
        const Certificate server = Certificate::FromPkcs12(test::ReadFile(identity.Pkcs12(false)), identity.Password);
        store.Add(server);
        return QString::fromUtf8(CryptoService().DecryptEnvelope(entry.Value174(), server, store));
    }

    test::TestIdentity identity;
    // Shared with the registry, so a test can still change what the service returns after SetUp
    // has registered it.
    std::shared_ptr<test::FakeFileService> files = std::make_shared<test::FakeFileService>();
    QByteArray serverDer;
    std::shared_ptr<Service1Record17> job;
};

TEST_F(AddEntryTest, EntriesAreAppendedAndStored)
{
    LocalDatabase db(host);
    StoredRequest r = record("k");
    db.Save(r);

    db.AddEntry(r, std::nullopt, std::nullopt, *job, "ITEM-1");
    ASSERT_TRUE(r.Entries().has_value());
    ASSERT_EQ(r.Entries()->size(), 1);
    const auto unsignedEntry = entryAt(r, 0);
    // Value178 is 7 for an entry without a signature and 0 when both the image and the content are
    // given.
    EXPECT_EQ(unsignedEntry->Value178(), 7);
    EXPECT_EQ(unsignedEntry->Value173(), "ITEM-TAG");
    EXPECT_EQ(unsignedEntry->Value175(), "ITEM-1");
    EXPECT_TRUE(unsignedEntry->Value176().isNull());
    EXPECT_EQ(openKey(*unsignedEntry).size(), 32);

    const QByteArray image("PNG image bytes");
    const QByteArray content("signature data");
    db.AddEntry(r, image, std::nullopt, *job, "ITEM-2"); // only one of both: as without both
    db.AddEntry(r, image, content, *job, "ITEM-3");
    ASSERT_EQ(r.Entries()->size(), 3);
    EXPECT_EQ(entryAt(r, 1)->Value178(), 7);
    const auto signedEntry = entryAt(r, 2);
    EXPECT_EQ(signedEntry->Value178(), 0);
    EXPECT_EQ(signedEntry->Value176(), image);
    const QString key = openKey(*signedEntry);
    // Each entry gets a document key of its own, so opening one entry gives no access to another.
    EXPECT_NE(key, openKey(*unsignedEntry));
    EXPECT_EQ(CryptoService().DecryptBytes(signedEntry->Value177(), key), content);

    // AddEntry changes both the record passed in and the stored row, and the two must stay equal.
    EXPECT_EQ(jsonOf(*db.FindByKey("k")), jsonOf(r));

    // Removing by item identifier keeps the other entries in their order.
    db.AddEntry(r, std::nullopt, std::nullopt, *job, "ITEM-1");
    // The list is now ITEM-1, ITEM-2, ITEM-3, ITEM-1. Both matches go, the first and the last,
    // which leaves two entries.
    db.RemoveEntry("k", "ITEM-1");
    // RemoveEntry is given only the key and not r, so its effect has to be read from the file.
    const StoredRequest stored = *db.FindByKey("k");
    ASSERT_EQ(stored.Entries()->size(), 2);
    EXPECT_EQ(entryAt(stored, 0)->Value175(), "ITEM-2");
    EXPECT_EQ(entryAt(stored, 1)->Value175(), "ITEM-3");
    logger.lines.clear();
    // Removing from a record that does not exist does nothing and is not logged as a failure.
    db.RemoveEntry("other", "ITEM-2");
    EXPECT_TRUE(logger.lines.isEmpty());
}

TEST_F(AddEntryTest, FailuresLeaveTheRecordUnchanged)
{
    LocalDatabase db(host);
    StoredRequest r = record("k");
    db.Save(r);

    auto noServers = std::make_shared<Service1Record17>();
    auto config = std::make_shared<Service1Record04>();
    config->SetValue027(QStringLiteral("<ServerConfiguration/>"));
    noServers->SetValue003(config);
    try {
        // The configuration has no server to encrypt the document key for; the message must quote
        // the configuration text so that the cause can be found.
        db.AddEntry(r, std::nullopt, std::nullopt, *noServers, "ITEM-1");
        FAIL() << "no server entry was accepted";
    } catch (const Error& error) {
        EXPECT_TRUE(error.Message().contains("<ServerConfiguration/>"));
    }

    StoredRequest notStored = record("not-saved");
    // The job is valid here, but the record has no row to update. The entry must not stay in the
    // record in memory either, or it would differ from the file.
    EXPECT_THROW(db.AddEntry(notStored, std::nullopt, std::nullopt, *job, "ITEM-1"), Error);
    EXPECT_FALSE(notStored.Entries().has_value());

    // Takes the certificate away from the service already registered, so the call fails although
    // the record is stored and the job is valid.
    files->certificate.reset();
    EXPECT_THROW(db.AddEntry(r, std::nullopt, std::nullopt, *job, "ITEM-1"), Error);
    EXPECT_FALSE(r.Entries().has_value());
    EXPECT_FALSE(db.FindByKey("k")->Entries().has_value());
    EXPECT_TRUE(logger.Contains("Could not add a prepared document entry"));
}

TEST_F(LocalDatabaseTest, KilledWriterLeavesEverySavedRecord)
{
    QProcess child;
    // The child saves records into the same file and prints "saved " and the key for each; its
    // path comes from the build.
    child.start(QStringLiteral(PENMARK_SAVE_CHILD), {host.path});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    // Waits for at least 300 lines so that the kill meets a writer well under way. The loop also
    // ends when the child stops by itself, which the exit status check then reports.
    while (output.count('\n') < 300 && child.state() == QProcess::Running) {
        child.waitForReadyRead(10000);
        output += child.readAllStandardOutput();
    }
    child.kill(); // SIGKILL, in the middle of a save
    child.waitForFinished();
    // Lines written before the kill may still be in the pipe, and the records they name must be
    // checked too.
    output += child.readAllStandardOutput();
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

    QStringList saved;
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("saved "))
            saved.append(QString::fromLatin1(line.mid(6)));
    }
    ASSERT_GE(saved.size(), 300);

    LocalDatabase db(host);
    ASSERT_TRUE(db.HasCollection());
    const QStringList stored = keys(db.GetAll());
    for (const QString& key : saved)
        EXPECT_TRUE(stored.contains(key)) << key.toStdString();
    // There may be more records than lines, since a save can be complete before its line is
    // printed.
    EXPECT_GE(stored.size(), saved.size());
    // The file must also take new records after such an end, not just be readable.
    db.Save(record("after-crash"));
    EXPECT_TRUE(db.FindByKey("after-crash").has_value());
}

TEST_F(LocalDatabaseTest, OpenedOnFirstUseItTouchesNoFileUntilItIsUsed)
{
    {
        LocalDatabase earlier(host);
        earlier.Save(record(QStringLiteral("k1")));
    }
    // Each first use opens the file, once.
    const std::function<void(LocalDatabase&)> uses[] = {
        [](LocalDatabase& db) { EXPECT_EQ(keys(db.GetAll()), QStringList{QStringLiteral("k1")}); },
        [](LocalDatabase& db) { EXPECT_TRUE(db.FindByKey(QStringLiteral("k1")).has_value()); },
        [](LocalDatabase& db) { db.Save(record(QStringLiteral("k2"))); },
        [](LocalDatabase& db) { EXPECT_TRUE(db.SetAsidePath().isEmpty()); },
        [](LocalDatabase& db) { db.Open(); },
    };
    for (const auto& use : uses) {
        // The number of open connections shows whether the file was opened: unchanged after
        // construction, exactly one more after the first use. It is counted anew in each round,
        // when the previous instance is gone.
        const qsizetype connections = QSqlDatabase::connectionNames().size();
        LocalDatabase db(host, LocalDatabase::Opening::OnFirstUse);
        EXPECT_EQ(db.Path(), host.path);
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), connections);
        use(db);
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), connections + 1);
        EXPECT_TRUE(db.HasCollection());
        EXPECT_TRUE(db.HasRecords());
    }
    // A file that is not there is not made before the first use.
    FixedPath elsewhere(test::TempDataDir::File(QStringLiteral("later.db")));
    LocalDatabase later(elsewhere, LocalDatabase::Opening::OnFirstUse);
    EXPECT_FALSE(QFileInfo::exists(elsewhere.path));
    // Asking for records counts as a use, so this call creates the file and then finds it empty.
    EXPECT_FALSE(later.HasRecords());
    EXPECT_TRUE(QFileInfo::exists(elsewhere.path));
}

// ---- A database file another program holds --------------------------------------------------

namespace {

// Every file beside the database whose name says it was set aside as damaged.
QStringList setAsideFiles(const QString& path)
{
    // The star stands for the time stamp in the name. The result holds bare file names, and an
    // empty list means that nothing was set aside.
    const QFileInfo file(path);
    return file.dir().entryList({file.fileName() + QStringLiteral(".damaged-*")}, QDir::Files);
}

// Starts each test with five stored records and a closed file, and restores the busy timeout,
// which is shared by all instances.
class BusyDatabaseTest : public LocalDatabaseTest
{
protected:
    void SetUp() override
    {
        LocalDatabaseTest::SetUp();
        // Being local, this instance closes when SetUp returns. The exclusive holder depends on
        // that, as it cannot lock a file that another connection has open.
        LocalDatabase made(host);
        for (const QString& key : stored)
            made.Save(record(key));
    }
    void TearDown() override
    {
        LocalDatabase::SetBusyTimeout(defaultTimeout);
        LocalDatabaseTest::TearDown();
    }

    // Passes only for DatabaseUnavailable with its busy mark set. An error of another type is not
    // caught here and fails the test by itself.
    static void ExpectBusy(const std::function<void()>& use)
    {
        try {
            use();
            ADD_FAILURE() << "a busy database answered";
        } catch (const DatabaseUnavailable& error) {
            EXPECT_TRUE(error.Busy()) << error.what();
        }
    }

    // Read while the fixture is constructed, before a test body changes the timeout, so TearDown
    // has the right value to restore.
    const int defaultTimeout = LocalDatabase::BusyTimeout();
    const QStringList stored{"k1", "k2", "k3", "k4", "k5"};
};

} // namespace

// Held while it is opened: every use waits the bound, then finds the file
// busy, which is neither an empty list nor a damaged file; once it is free
// the next use opens it, every record there.
TEST_F(BusyDatabaseTest, AFileHeldAtOpeningIsOpenedByTheFirstUseOnceItIsFree)
{
    constexpr int bound = 200;
    LocalDatabase::SetBusyTimeout(bound);
    test::DatabaseHolder holder(host.path);
    ASSERT_TRUE(holder.Held());

    LocalDatabase db(host, LocalDatabase::Opening::OnFirstUse);
    QElapsedTimer waited;
    // Construction opened nothing, so the whole wait falls into the first use, the next call.
    waited.start();
    EXPECT_FALSE(db.HasCollection());
    EXPECT_GE(waited.elapsed(), bound) << "a busy file is waited for";
    ExpectBusy([&] { db.ReadAll(); });
    ExpectBusy([&] { db.Save(record("new")); });
    ExpectBusy([&] { db.FindByKey("k1"); });
    EXPECT_TRUE(db.GetAll().isEmpty());
    EXPECT_EQ(db.DeleteByKey("k1"), 0);
    // Being locked must not be taken for damage: setting the file aside here would take a good
    // database away from the other program.
    EXPECT_TRUE(db.SetAsidePath().isEmpty());
    EXPECT_TRUE(setAsideFiles(host.path).isEmpty());
    EXPECT_TRUE(logger.Contains("in use by another program"));

    holder.Release();
    // The same instance tries again by itself; a failed opening is not remembered as final.
    EXPECT_TRUE(db.HasCollection());
    EXPECT_EQ(keys(db.ReadAll()), stored);
    EXPECT_TRUE(db.SetAsidePath().isEmpty());
    EXPECT_TRUE(setAsideFiles(host.path).isEmpty());
}

// Written by another program while it is open: the list is read as before,
// writes wait the bound and are refused as busy, and go on once it is free.
TEST_F(BusyDatabaseTest, WritesRefusedWhileAnotherProgramWritesSayTheFileIsBusy)
{
    LocalDatabase::SetBusyTimeout(20);
    // Opened before the writer takes its lock, so only the later writes meet it.
    LocalDatabase db(host);
    {
        test::DatabaseHolder writer(host.path, test::DatabaseHolder::Hold::Writer);
        ASSERT_TRUE(writer.Held());
        // The holder uses BEGIN EXCLUSIVE in this mode too. Under SQLite that leaves readers alone
        // only with a write-ahead log, so this line depends on the database using one.
        EXPECT_EQ(keys(db.ReadAll()), stored);
        ExpectBusy([&] { db.UpdateRecord(record("k1", -1)); });
        ExpectBusy([&] { db.Save(record("new")); });
    }
    db.Save(record("new"));
    EXPECT_EQ(keys(db.ReadAll()), stored + QStringList{"new"});
    // The refused update was not kept for later: k1 still has the status 0 from SetUp, while the
    // refused save went in only when it was repeated.
    EXPECT_EQ(db.FindByKey("k1")->Status(), 0);
    EXPECT_TRUE(setAsideFiles(host.path).isEmpty());
}

// ---- A damaged database file ---------------------------------------------------------------

namespace {

// Damages a real database file on disk in the ways a bad sector or a torn
// write leaves it. The file must be closed (checkpointed) by every
// connection, unless a test damages it under an open one on purpose.
class DamagedFile
{
public:
    explicit DamagedFile(QString path) : path(std::move(path)) {}

    QByteArray Bytes() const
    {
        // Reads the file afresh on each call, so changes made in between are seen; a file that
        // cannot be opened gives an empty array.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    int PageSize() const
    {
        const QByteArray header = Bytes().left(18);
        // The SQLite header keeps the page size in bytes 16 and 17, high byte first: 0x10 0x00
        // gives 4096. As 65536 does not fit in two bytes, it is written as 1. The file must have
        // at least these 18 bytes.
        const int size = (quint8(header.at(16)) << 8) | quint8(header.at(17));
        return size == 1 ? 65536 : size;
    }

    // The first page of the table's key index.
    int KeyIndexPage() const
    {
        // Stays 0 when the index is not found; real pages count from 1.
        int page = 0;
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "damage-fixture");
            raw.setDatabaseName(path);
            raw.open();
            QSqlQuery query(raw);
            query.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type = 'index' AND tbl_name = '%1'")
                           .arg(deployment::database::StoredRequestCollection));
            if (query.next())
                page = query.value(0).toInt();
            raw.close();
        }
        QSqlDatabase::removeDatabase("damage-fixture");
        return page;
    }

    // The page (counted from 1) that holds the first occurrence of `bytes`.
    int PageOf(const QByteArray& bytes) const
    {
        // With pages of 4096 bytes, offset 9000 divides to 2 and so lies on page 3. Bytes that are
        // not found give 0.
        const qsizetype at = Bytes().indexOf(bytes);
        return at < 0 ? 0 : int(at / PageSize()) + 1;
    }

    void Write(qint64 offset, const QByteArray& bytes) const
    {
        QFile file(path);
        // ReadWrite keeps the rest of the file, where WriteOnly alone would truncate it.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(offset);
        file.write(bytes);
    }

    // Fills a whole page with garbage.
    void Garble(int page) const { Write(qint64(page - 1) * PageSize(), QByteArray(PageSize(), '\x5A')); }

    // Makes the key index point `key` at another row: the index still looks
    // sound page by page.
    void PointKeyAt(const QByteArray& key, quint8 rowid) const
    {
        // Only this one page is searched, so the index must be small enough for the key to lie on
        // it; otherwise the assertion below stops the change.
        const int page = KeyIndexPage();
        const QByteArray bytes = Bytes().mid(qint64(page - 1) * PageSize(), PageSize());
        const qsizetype at = bytes.indexOf(key);
        ASSERT_GE(at, 0);
        // An index entry holds the key text with the row number right behind it, in one byte for
        // small numbers. For key-15 that byte is 6, and writing 11 makes the entry lead to key-20.
        Write(qint64(page - 1) * PageSize() + at + key.size(), QByteArray(1, char(rowid)));
    }

    QString path;
};

// Thirty records "key-10" ... "key-39" (rowids 1 ... 30), each large enough
// that the table spans several pages.
void saveThirty(IDataPathProvider& host)
{
    // Closes on return, which leaves the complete data in the main file for DamagedFile to change.
    LocalDatabase db(host);
    for (int i = 10; i < 40; ++i) {
        StoredRequest r = record(QStringLiteral("key-%1").arg(i));
        r.SetJobData(QString(600, QLatin1Char('j')));
        db.Save(r);
    }
}

} // namespace

TEST_F(LocalDatabaseTest, DamagedFileIsMovedAsideAndANewOneIsMade)
{
    saveThirty(host);
    DamagedFile file(host.path);
    file.Garble(file.KeyIndexPage());
    // Taken after the damage and before the opening, to prove that the file set aside is the
    // damaged one, byte for byte.
    const QByteArray damaged = file.Bytes();

    {
        LocalDatabase db(host);
        ASSERT_TRUE(db.HasCollection());
        // The name ends in eight digits, a hyphen and six digits.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("\\.damaged-\\d{8}-\\d{6}$")).match(db.SetAsidePath()).hasMatch())
            << db.SetAsidePath().toStdString();
        EXPECT_EQ(DamagedFile(db.SetAsidePath()).Bytes(), damaged);
        EXPECT_EQ(logger.errors.size(), 1);
        EXPECT_TRUE(logger.Contains(db.SetAsidePath()));
        EXPECT_TRUE(db.GetAll().isEmpty());
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        EXPECT_EQ(QFileInfo(host.path).permissions() & others, QFile::Permissions()) << "the new file is owner-only";
        // key-15 was also in the damaged file; saving it shows that the new file works and starts
        // without the old rows.
        db.Save(record("key-15", 4));
        EXPECT_EQ(db.FindByKey("key-15")->Status(), 4);
    }
    // The next start finds a sound file: nothing more to tell.
    LocalDatabase again(host);
    EXPECT_TRUE(again.SetAsidePath().isEmpty());
    EXPECT_EQ(keys(again.GetAll()), QStringList{"key-15"});
}

// Damage the quick check does not see: an index entry pointing at another row.
TEST_F(LocalDatabaseTest, LookupChecksTheKeyTheIndexAnswers)
{
    saveThirty(host);
    DamagedFile(host.path).PointKeyAt("key-15", 11); // rowid 11 holds key-20
    LocalDatabase db(host);
    // The opening must have accepted the file. Had it been set aside, the checks below would run
    // on a new, empty database.
    ASSERT_TRUE(db.SetAsidePath().isEmpty());

    // The index leads to the row of key-20. The lookup has to compare the key in the row it gets,
    // log the mismatch and still find the right record.
    const std::optional<StoredRequest> found = db.FindByKey("key-15");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->Key(), "key-15");
    EXPECT_TRUE(logger.Contains("index answered another record"));

    // A save through the damaged entry fails instead of overwriting key-20.
    EXPECT_THROW(db.Save(record("key-15", 9)), Error);
    EXPECT_EQ(db.FindByKey("key-20")->Label(), "label key-20");
}

TEST_F(LocalDatabaseTest, ListSkipsWhatItCannotRead)
{
    saveThirty(host);
    // One stored document that is no longer JSON.
    DamagedFile file(host.path);
    // In a table row the document follows the key directly, so the brace picks the row and not the
    // copy of the key in the index. Offset 6 is that brace; replacing it with one other byte
    // breaks the JSON but keeps the row's length, so SQLite still reads it.
    const qsizetype at = file.Bytes().indexOf("key-12{");
    ASSERT_GT(at, 0);
    file.Write(at + 6, "#");

    LocalDatabase db(host);
    ASSERT_TRUE(db.SetAsidePath().isEmpty());
    QStringList expected;
    for (int i = 10; i < 40; ++i) {
        if (i != 12)
            expected.append(QStringLiteral("key-%1").arg(i));
    }
    EXPECT_EQ(keys(db.GetAll()), expected);
    EXPECT_EQ(logger.errors.size(), 1);

    // A page of the table damaged while the database is open: the records on
    // it are skipped, those behind it still listed.
    const int page = file.PageOf("key-25{");
    // If both records shared a page, the damage would take key-39 too and the test could not show
    // that reading goes on behind it.
    ASSERT_NE(page, file.PageOf("key-39{"));
    file.Garble(page);
    logger.errors.clear();
    const QStringList listed = keys(db.GetAll());
    EXPECT_FALSE(listed.contains("key-25"));
    EXPECT_TRUE(listed.contains("key-10") && listed.contains("key-39")) << listed.join(' ').toStdString();
    // How many errors are logged depends on how the records fall on the pages, so only their
    // presence is checked.
    EXPECT_FALSE(logger.errors.isEmpty());
}

// A long list is read on several threads: the records keep their saved
// order, each one that cannot be read is skipped and logged, and a limit
// counts only what was read.
TEST_F(LocalDatabaseTest, ALongListKeepsItsOrderPastWhatItCannotRead)
{
    constexpr int count = 2100;
    {
        // Saved as Save keeps them, in one transaction.
        LocalDatabase made(host);
        // The first record goes through Save, so the table exists before the raw inserts; the
        // others skip Save because thousands of separate transactions would be slow.
        made.Save(record(QStringLiteral("key-0")));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("long-list"));
        db.setDatabaseName(host.path);
        ASSERT_TRUE(db.open() && db.transaction());
        QSqlQuery insert(db);
        ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO \"%1\" (Key, Document) VALUES (?, ?)")
                                       .arg(deployment::database::StoredRequestCollection)));
        for (int i = 1; i < count; ++i) {
            const StoredRequest r = record(QStringLiteral("key-%1").arg(i));
            insert.addBindValue(r.Key());
            insert.addBindValue(jsonOf(r));
            ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
        }
        ASSERT_TRUE(db.commit());
        // The query and then the handle are released before the connection is removed, since both
        // still refer to it.
        insert = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("long-list"));
    }
    DamagedFile file(host.path);
    for (const int broken : {700, 1500}) {
        const qsizetype at = file.Bytes().indexOf(QStringLiteral("key-%1{").arg(broken).toLatin1());
        ASSERT_GT(at, 0) << broken;
        // The key's own length leads to the opening brace: 7 for key-700 and 8 for key-1500.
        file.Write(at + QStringLiteral("key-%1").arg(broken).size(), "#");
    }

    LocalDatabase db(host);
    QStringList expected;
    for (int i = 0; i < count; ++i) {
        if (i != 700 && i != 1500)
            expected.append(QStringLiteral("key-%1").arg(i));
    }
    EXPECT_EQ(keys(db.GetAll()), expected);
    EXPECT_EQ(logger.errors.size(), 2);

    // The first thousand that can be read: key-700 is passed over.
    logger.errors.clear();
    // To reach 1000 readable records the list runs from key-0 to key-1000 without key-700. The
    // broken key-1500 lies beyond that point, so just one error is logged.
    EXPECT_EQ(keys(db.GetAll(1000)), expected.mid(0, 1000));
    EXPECT_EQ(logger.errors.size(), 1);
}
