#include "app/foundation/LocalDatabase.h"
#include "app/state/AppState.h"

#include "app/crypto/OpensslTool.h"
#include "app/foundation/CryptoService.h"
#include "app/foundation/IDataPathProvider.h"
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

#include <QJsonDocument>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace penmark;

namespace {

class FixedPath : public IDataPathProvider
{
public:
    explicit FixedPath(QString path) : path(std::move(path)) {}
    QString GetDataFolderPath() override { return path; }
    QString path;
};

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
    void SetUp() override { ui::DependencyService::Clear(); }
    void TearDown() override { ui::DependencyService::Clear(); }

    FixedPath host{test::TempDataDir::File(QString(deployment::database::FileName))};
    test::RecordingLogger logger;
};

} // namespace

TEST_F(LocalDatabaseTest, RecordsSurviveReopeningInSaveOrder)
{
    {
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
    for (const LimitCase c : {LimitCase{3, true, 3}, LimitCase{3, false, 5}, LimitCase{0, true, 5}}) {
        AppState::SetRecordLimit(c.limit);
        AppState::SetUseRecordLimit(c.use);
        EXPECT_EQ(db.GetAll().size(), c.expected) << c.limit << ' ' << c.use;
    }
    AppState::SetRecordLimit(0);
    AppState::SetUseRecordLimit(false);
    EXPECT_EQ(keys(db.GetAll(3)), QStringList({"k0", "k1", "k2"}));

    ASSERT_TRUE(db.FindByKey("k3").has_value());
    EXPECT_EQ(jsonOf(*db.FindByKey("k3")), jsonOf(record("k3", 3)));
    EXPECT_FALSE(db.FindByKey("nope").has_value());
    EXPECT_FALSE(db.FindByKey("k3' OR '1'='1").has_value());

    StoredRequest updated = record("k2", -1);
    EXPECT_TRUE(db.UpdateRecord(updated));
    EXPECT_EQ(db.FindByKey("k2")->Status(), -1);
    EXPECT_FALSE(db.UpdateRecord(record("unknown")));
    EXPECT_FALSE(db.FindByKey("unknown").has_value());

    EXPECT_EQ(db.DeleteRecord(record("k0")), 1);
    EXPECT_EQ(db.DeleteByKey("k4"), 1);
    EXPECT_EQ(db.DeleteByKey("k4"), 0);
    EXPECT_EQ(db.PurgeRecords(), 0);
    EXPECT_EQ(keys(db.GetAll()), QStringList({"k1", "k2", "k3"}));
}

TEST_F(LocalDatabaseTest, WithoutADatabaseReadsAreEmptyAndWritesFail)
{
    FixedPath nowhere(test::TempDataDir::File("missing-folder/sub/requests.db"));
    LocalDatabase db(nowhere);
    EXPECT_FALSE(db.HasCollection());
    EXPECT_EQ(logger.lines.size(), 1);
    EXPECT_TRUE(db.GetAll().isEmpty());
    EXPECT_FALSE(db.HasRecords());
    EXPECT_THROW(db.Save(record("k")), Error);
    EXPECT_THROW(db.UpdateRecord(record("k")), Error);
    EXPECT_THROW(db.FindByKey("k"), Error);
    EXPECT_THROW(db.DeleteRecord(record("k")), Error);
    EXPECT_EQ(db.DeleteByKey("k"), 0);
    EXPECT_EQ(db.PurgeRecords(), 0);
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
        QSqlQuery(raw).exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                .arg(deployment::database::StoredRequestCollection));
        raw.close();
    }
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
    second.Save(record("b"));
    EXPECT_EQ(keys(first.GetAll()), QStringList({"a", "b"}));
}

class AddEntryTest : public LocalDatabaseTest
{
protected:
    void SetUp() override
    {
        LocalDatabaseTest::SetUp();
        files->certificate = test::ReadFile(identity.Pkcs12(false));
        files->secret = identity.Password;
        ui::DependencyService::Register<IFileService>(files);
        serverDer = test::RunOpenssl({"x509", "-in", identity.CertPem(), "-outform", "DER"});
        job = std::make_shared<Service1Record17>();
        auto config = std::make_shared<Service1Record04>();
        config->SetValue027(QStringLiteral("<ServerConfiguration><Server><Option Key=\"%1\">%2</Option></Server>"
                                           "</ServerConfiguration>")
                                .arg(deployment::serverconfig::ServerCertificate, QString::fromLatin1(serverDer.toBase64())));
        job->SetValue003(config);
        job->SetValue165(QStringLiteral("job text"));
        logger.tag = QStringLiteral("ITEM-TAG");
    }

    std::shared_ptr<Service1Record20> entryAt(const StoredRequest& r, int index)
    {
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
    EXPECT_NE(key, openKey(*unsignedEntry));
    EXPECT_EQ(CryptoService().DecryptBytes(signedEntry->Value177(), key), content);

    EXPECT_EQ(jsonOf(*db.FindByKey("k")), jsonOf(r));

    // Removing by item identifier keeps the other entries in their order.
    db.AddEntry(r, std::nullopt, std::nullopt, *job, "ITEM-1");
    db.RemoveEntry("k", "ITEM-1");
    const StoredRequest stored = *db.FindByKey("k");
    ASSERT_EQ(stored.Entries()->size(), 2);
    EXPECT_EQ(entryAt(stored, 0)->Value175(), "ITEM-2");
    EXPECT_EQ(entryAt(stored, 1)->Value175(), "ITEM-3");
    logger.lines.clear();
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
        db.AddEntry(r, std::nullopt, std::nullopt, *noServers, "ITEM-1");
        FAIL() << "no server entry was accepted";
    } catch (const Error& error) {
        EXPECT_TRUE(error.Message().contains("<ServerConfiguration/>"));
    }

    StoredRequest notStored = record("not-saved");
    EXPECT_THROW(db.AddEntry(notStored, std::nullopt, std::nullopt, *job, "ITEM-1"), Error);
    EXPECT_FALSE(notStored.Entries().has_value());

    files->certificate.reset();
    EXPECT_THROW(db.AddEntry(r, std::nullopt, std::nullopt, *job, "ITEM-1"), Error);
    EXPECT_FALSE(r.Entries().has_value());
    EXPECT_FALSE(db.FindByKey("k")->Entries().has_value());
    EXPECT_TRUE(logger.Contains("Could not add a prepared document entry"));
}

TEST_F(LocalDatabaseTest, KilledWriterLeavesEverySavedRecord)
{
    QProcess child;
    child.start(QStringLiteral(PENMARK_SAVE_CHILD), {host.path});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    while (output.count('\n') < 300 && child.state() == QProcess::Running) {
        child.waitForReadyRead(10000);
        output += child.readAllStandardOutput();
    }
    child.kill(); // SIGKILL, in the middle of a save
    child.waitForFinished();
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
    EXPECT_GE(stored.size(), saved.size());
    db.Save(record("after-crash"));
    EXPECT_TRUE(db.FindByKey("after-crash").has_value());
}
