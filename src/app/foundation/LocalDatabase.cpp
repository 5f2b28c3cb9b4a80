/*
 * Keeps StoredRequest records as JSON documents in one SQLite table and turns SQLite's failures
 * into either a busy state that can be retried or a lasting failure. Reads and writes first pass
 * HasCollection() or requireCollection(), which call Open(); m_state decides whether that does any
 * work. Statements then go through run() on the instance's named Qt connection, with writes inside
 * a Transaction that rolls back unless Commit() was reached. Documents come back through
 * recordOf(), for long lists on several threads by way of decodeAll(). The list limit and the busy
 * timeout are shared by all instances in the process.
 */
#include "app/foundation/LocalDatabase.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/ClientKeys.h"
#include "app/foundation/CryptoService.h"
#include "app/foundation/IDataPathProvider.h"
#include "app/foundation/StoredRequestReader.h"
#include "app/foundation/ServerConfiguration.h"
#include "deployment/DatabaseTexts.h"
#include "platform/core/Error.h"
#include "platform/core/OwnerOnly.h"
#include "platform/soap/DataContractJson.h"
#include "service_client/contracts/Service1Record17.h"
#include "service_client/contracts/Service1Record20.h"
#include "service_client/contracts/ServiceContracts.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

namespace penmark {

namespace {
// Looks texts up under the class name as context, so the free helpers here share one set of
// translations with the members.
QString tr(const char* text)
{
    return QCoreApplication::translate("LocalDatabase", text);
}

// SQL parameters can stand for values but not for table names, so the name is put into the
// statement text while keys and documents are bound.
QString table()
{
    // A fixed name of our own, quoted as an identifier.
    return QLatin1Char('"') + QString(deployment::database::StoredRequestCollection) + QLatin1Char('"');
}

// SQLite's result codes for a file another connection holds (the low byte
// of an extended code).
bool isBusy(const QSqlError& error)
{
    // The mask folds extended codes into their base code: 517 & 0xFF is 5 and 262 & 0xFF is 6, so
    // both count as busy. An error without a native code converts to 0 and does not.
    constexpr int Busy = 5;
    constexpr int Locked = 6;
    const int code = error.nativeErrorCode().toInt() & 0xFF;
    return code == Busy || code == Locked;
}

// Chooses the exception type that Open() later tests: a busy file becomes DatabaseUnavailable with
// Busy() true, which allows another try, and anything else a plain Error. Pass the error of the
// object that failed, since its native code decides this.
[[noreturn]] void throwSql(const QString& what, const QSqlError& error)
{
    const QString message = QStringLiteral("%1 (%2)").arg(what, error.text());
    if (isBusy(error))
        throw DatabaseUnavailable(message, true);
    throw Error(message);
}

// Read by Open() when it sets the connection options. A change leaves connections that are already
// open alone, but an opening tried again after a busy one picks it up.
int busyTimeout = 5000;

// A record's document: its JSON text as UTF-8 bytes.
QByteArray documentOf(const StoredRequest& record)
{
    return QJsonDocument(record.ToJson()).toJson(QJsonDocument::Compact);
}

// Throws when the document cannot be turned into a record. Callers that list many records catch
// this for one document at a time, while FindByKey() lets it through.
StoredRequest recordOf(const QByteArray& document)
{
    // The plain form the writer makes is read straight into the record;
    // anything else the general way, which decides what it means.
    if (std::optional<StoredRequest> record = StoredRequestReader::Read(document))
        return std::move(*record);
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(document, &parseError);
    // This one test covers both bad cases: text that does not parse gives a null document, and
    // valid JSON such as an array is no object either.
    if (!json.isObject())
        throw Error(tr("A stored request is not a JSON object."));
    return StoredRequest::FromJson(json.object());
}

// A stored document read into its record, or why it could not be.
struct Decoded
{
    std::optional<StoredRequest> record;
    QString error;
};

// The unit of work of one thread. It writes to its own count slots of out and to no others, so the
// threads need no lock.
void decodeRange(const QByteArray* documents, Decoded* out, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        // Caught inside the loop for two reasons: one unreadable document must not stop the rest
        // of the range, and an exception that left a helper thread's function would end the
        // process.
        try {
            out[i].record = recordOf(documents[i]);
        } catch (const std::exception& error) {
            out[i].error = ErrorText(error);
        }
    }
}

// Reads each document into its record, in order. Many documents are split
// among a few threads (reading one touches nothing shared); few are read
// on the calling thread.
QList<Decoded> decodeAll(const QList<QByteArray>& documents)
{
    constexpr qsizetype leastPerThread = 512;
    constexpr qsizetype mostThreads = 4;
    const qsizetype count = documents.size();
    // Sized in full before a thread starts, so that the slots never move and result i belongs to
    // document i whichever thread finishes first.
    QList<Decoded> decoded(count);
    // One thread per 512 whole documents, between 1 and 4, and no more than the hardware reports
    // (0, meaning unknown, becomes 1). With 1300 documents on 8 cores: min(8, 4) = 4, capped by
    // 1300 / 512 = 2, gives 2 threads.
    const qsizetype threads =
        std::clamp<qsizetype>(std::min<qsizetype>(qsizetype(std::thread::hardware_concurrency()), mostThreads), 1,
                              std::max<qsizetype>(count / leastPerThread, 1));
    // Rounded up so that the shares cover all documents; the last may be smaller. 2049 documents
    // on 4 threads give a share of 513: helpers start at 513, 1026 and 1539, the last taking 510.
    // An empty list gives a share of 0, and the loop below starts no helper.
    const qsizetype share = (count + threads - 1) / threads;
    std::vector<std::thread> helpers;
    for (qsizetype first = share; first < count; first += share)
        helpers.emplace_back(decodeRange, documents.constData() + first, decoded.data() + first,
                             std::min(share, count - first));
    // The calling thread does the first share itself. The joins must come before the return,
    // because the helpers still write into decoded and read from documents.
    decodeRange(documents.constData(), decoded.data(), std::min(share, count));
    for (std::thread& helper : helpers)
        helper.join();
    return decoded;
}

// One transaction on the connection: committed by Commit(), rolled back when
// it goes out of scope otherwise.
class Transaction
{
public:
    // Takes a handle by value; copies of a QSqlDatabase refer to the same connection. When
    // beginning fails the constructor throws, so the destructor does not run and nothing is rolled
    // back. Declare the transaction before its queries, so that they are destroyed first and no
    // statement is active at a rollback.
    explicit Transaction(QSqlDatabase db) : m_db(std::move(db))
    {
        if (!m_db.transaction())
            throwSql(tr("Could not begin a database transaction."), m_db.lastError());
    }
    ~Transaction()
    {
        if (!m_done)
            m_db.rollback();
    }
    void Commit()
    {
        if (!m_db.commit())
            throwSql(tr("Could not commit a database transaction."), m_db.lastError());
        // Set after a successful commit only, so a commit that failed is still rolled back by the
        // destructor.
        m_done = true;
    }

private:
    QSqlDatabase m_db;
    bool m_done = false;
};

// Prepares, binds the values to the question marks in order and executes. The returned query
// stands before its first row, so callers need next() even for a single value. Forward-only keeps
// Qt from caching rows already passed, which matters for large documents; such a query cannot be
// stepped back.
QSqlQuery run(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throwSql(tr("Could not prepare a database statement."), query.lastError());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throwSql(tr("A database statement failed."), query.lastError());
    return query;
}

// SQLite's result codes for a damaged file (the low byte of an extended code).
bool isDamage(const QSqlError& error)
{
    constexpr int Corrupt = 11;
    constexpr int NotADatabase = 26;
    const int code = error.nativeErrorCode().toInt() & 0xFF;
    return code == Corrupt || code == NotADatabase;
}

// What SQLite's quick check finds wrong with the open file, or nothing when
// it finds it sound. Failures other than damage are thrown.
std::optional<QString> damageOf(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Damage can show in three ways: the statement fails, stepping through its rows fails, or the
    // rows list findings. The first two are damage only for the codes of isDamage(); a busy file
    // takes the throwing path, so Open() does not move it aside.
    if (!query.exec(QStringLiteral("PRAGMA quick_check"))) {
        if (isDamage(query.lastError()))
            return query.lastError().text();
        throwSql(tr("Could not check the database file."), query.lastError());
    }
    QStringList findings;
    while (query.next())
        findings.append(query.value(0).toString());
    if (query.lastError().isValid()) {
        if (isDamage(query.lastError()))
            return query.lastError().text();
        throwSql(tr("Could not check the database file."), query.lastError());
    }
    // A sound file yields exactly one row, "ok". Otherwise the first three findings are enough for
    // the log, as a badly damaged file can list many.
    if (findings == QStringList{QStringLiteral("ok")})
        return std::nullopt;
    return findings.mid(0, 3).join(QStringLiteral("; "));
}

// Moves the database file and its journal files aside under one new name
// that carries the time; answers the new name of the database file.
QString setAside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = QStringLiteral("%1.damaged-%2").arg(path, stamp);
    // Two files set aside within the same second would share a name, so the second gets "-2" at
    // its end, the next "-3", and so on.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QStringLiteral("%1.damaged-%2-%3").arg(path, stamp).arg(n);
    if (!QFile::rename(path, target))
        throw Error(tr("The damaged database file could not be moved aside."));
    // SQLite finds these files by the database's name plus the suffix, so they take the new base
    // name too. One that cannot be moved is deleted: left in place, it would be taken for a
    // journal of the new database made at the old path.
    for (const QLatin1String suffix : {QLatin1String("-wal"), QLatin1String("-shm")}) {
        if (QFileInfo::exists(path + suffix) && !QFile::rename(path + suffix, target + suffix))
            QFile::remove(path + suffix);
    }
    return target;
}

// Shared by DeleteRecord() and DeleteByKey(), which differ in how they report failure. Key is the
// primary key, so the count is 0 or 1; a key that is not stored is no error.
int deleteByKey(const QSqlDatabase& db, const QString& key)
{
    Transaction transaction(db);
    QSqlQuery query = run(db, QStringLiteral("DELETE FROM %1 WHERE Key = ?").arg(table()), {key});
    const int count = query.numRowsAffected();
    transaction.Commit();
    return count;
}

} // namespace

DatabaseUnavailable::DatabaseUnavailable(QString message, bool busy)
    : Error(std::move(message))
    , m_busy(busy)
{
}

LocalDatabase::LocalDatabase(IDataPathProvider& host, Opening opening)
{
    // Qt keeps connections in one process-wide list by name, and adding a name again replaces the
    // earlier connection. The atomic counter gives each instance its own name.
    static QAtomicInteger<quint64> counter;
    m_connectionName = QStringLiteral("penmark-local-database-%1").arg(counter.fetchAndAddOrdered(1));
    try {
        m_path = host.GetDataFolderPath();
    } catch (const std::exception& error) {
        AppLog::Failure(tr("Could not open the local database."), error);
        // Without a path a later try could not succeed, so Open() returns at once from here on and
        // the members behave as for a closed database.
        m_state = State::Failed;
        return;
    }
    if (opening == Opening::Now)
        Open();
}

void LocalDatabase::Open() const
{
    // NotTried and Busy go on to an attempt; the two other states are final. This makes the call
    // cheap enough to stand in front of each operation.
    if (m_state == State::Open || m_state == State::Failed)
        return;
    try {
        if (m_path.isEmpty())
            throw Error(tr("No database path was given."));
        // SQLite gives its -wal and -shm files the database file's mode: the
        // file exists, private to the user, before SQLite opens it.
        if (!OwnerOnly::MakeFile(m_path))
            throw Error(tr("Could not create the database file."));
        // After a busy attempt the connection is closed but still registered, so it is taken up
        // again instead of being added twice. The false keeps Qt from opening it before the path
        // and options below are set.
        QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                              ? QSqlDatabase::database(m_connectionName, false)
                              : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(m_path);
        // From the first statement on (the quick check), a file another
        // program holds is waited for, within the bound.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeout));
        if (!db.open())
            throwSql(tr("Could not open the database file."), db.lastError());
        // This runs before the statements that write, so a damaged file is set aside as it was
        // found. The connection has to be closed before the move: an open file cannot be renamed
        // on some platforms, and the handle would go on pointing at the moved file.
        if (const std::optional<QString> damage = damageOf(db)) {
            // Kept for whoever can recover it; the application goes on with
            // a new file and tells the person once (SetAsidePath).
            db.close();
            m_setAsidePath = setAside(m_path);
            AppLog::Failure(tr("The local database file is damaged; it was moved to %1 and a new one was made.")
                                .arg(m_setAsidePath),
                            Error(*damage));
            if (!OwnerOnly::MakeFile(m_path))
                throw Error(tr("Could not create the database file."));
            if (!db.open())
                throwSql(tr("Could not open the database file."), db.lastError());
        }
        // These settings come before the transaction because SQLite does not change the journal
        // mode or the synchronous level inside one. FULL syncs the journal at each commit, so a
        // committed record survives a power loss.
        run(db, QStringLiteral("PRAGMA journal_mode=WAL"));
        run(db, QStringLiteral("PRAGMA synchronous=FULL"));
        // Reading maps the file instead of copying every page through the page cache.
        run(db, QStringLiteral("PRAGMA mmap_size=268435456"));
        Transaction transaction(db);
        // Key is the record's identity; its primary-key index serves every
        // lookup. Document holds the record's JSON text as UTF-8.
        run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Key TEXT NOT NULL PRIMARY KEY, Document BLOB NOT NULL)")
                    .arg(table()));
        transaction.Commit();
        // Set last, so no member sees an open database whose table may be missing.
        m_state = State::Open;
    } catch (const std::exception& error) {
        // A file another program holds is left as it is and opened on a
        // later use.
        const auto* unavailable = dynamic_cast<const DatabaseUnavailable*>(&error);
        // Only a failure that came through throwSql() with a busy code leads to Busy. Other
        // exceptions, such as an empty path or a failed move, end in Failed and are not tried
        // again.
        m_state = unavailable && unavailable->Busy() ? State::Busy : State::Failed;
        AppLog::Failure(m_state == State::Busy
                            ? tr("The local database is in use by another program; it is opened on its next use.")
                            : tr("Could not open the local database."),
                        error);
        if (QSqlDatabase::contains(m_connectionName))
            QSqlDatabase::database(m_connectionName, false).close();
    }
}

// More than a query: it makes the first opening, or the next try after a busy one, so it can take
// as long as the busy timeout and the quick check.
bool LocalDatabase::HasCollection() const
{
    Open();
    return m_state == State::Open;
}

// After a busy attempt this does not try again but answers what is known so far.
const QString& LocalDatabase::SetAsidePath() const
{
    if (m_state == State::NotTried)
        Open();
    return m_setAsidePath;
}

// The order matters to Qt: the temporary handle used for closing is gone before removeDatabase(),
// which expects no handle to be in use. An instance that was never opened has no connection to
// remove.
LocalDatabase::~LocalDatabase()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

// Call after HasCollection() or requireCollection() succeeded. The false stops Qt from opening a
// closed connection by itself, which would skip the checks in Open().
QSqlDatabase LocalDatabase::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

// The guard for operations that must not quietly do nothing. It logs before it throws, so callers
// place it outside their own try block when the failure should be logged once.
void LocalDatabase::requireCollection(const QString& failureText) const
{
    if (HasCollection())
        return;
    const DatabaseUnavailable error(failureText, m_state == State::Busy);
    AppLog::Failure(failureText, error);
    throw error;
}

namespace {
int listLimit = 0;
} // namespace

int LocalDatabase::ListLimit()
{
    return listLimit;
}

void LocalDatabase::SetListLimit(int limit)
{
    listLimit = limit;
}

int LocalDatabase::BusyTimeout()
{
    return busyTimeout;
}

void LocalDatabase::SetBusyTimeout(int milliseconds)
{
    // A negative time counts as 0, which means a locked file is refused at once.
    busyTimeout = std::max(milliseconds, 0);
}

QList<StoredRequest> LocalDatabase::GetAll() const
{
    return GetAll(listLimit);
}

// A database that is not open gives an empty list, but one that becomes locked while it is read
// still throws from readAll().
QList<StoredRequest> LocalDatabase::GetAll(int limit) const
{
    if (!HasCollection())
        return {};
    return readAll(limit);
}

QList<StoredRequest> LocalDatabase::ReadAll() const
{
    // Its caller says why it has no list; the opening logged the cause.
    if (!HasCollection())
        throw DatabaseUnavailable(tr("The local database is not open."), m_state == State::Busy);
    return readAll(listLimit);
}

// Precondition: the collection is open. Unreadable documents are logged and do not count towards
// the limit; a busy file throws, so a partial list is not returned as a whole one.
QList<StoredRequest> LocalDatabase::readAll(int limit) const
{
    QList<StoredRequest> records;
    const auto full = [&] { return limit > 0 && records.size() >= limit; };
    const auto keep = [&](const QByteArray& document) {
        try {
            records.append(recordOf(document));
        } catch (const std::exception& error) {
            AppLog::Failure(tr("Skipped a stored request that cannot be read."), error);
        }
    };
    // Reads only: each statement reads in a transaction of its own, so that
    // meeting a damaged page leaves nothing to end.
    const QSqlDatabase db = database();
    QSqlQuery query = run(db, QStringLiteral("SELECT rowid, Document FROM %1 ORDER BY rowid").arg(table()));
    // Remembers the last row the scan delivered, so the recovery below starts right after it. It
    // stays 0 when the first page read is already damaged, and then the rows from 1 on are tried.
    qint64 lastRow = 0;
    // The rows are read here, as many as the records still wanted, and read
    // into records on several threads; the records keep the rows' order and
    // failures are logged in it. Rows that could not be read leave records
    // wanted, so the next rows follow.
    bool more = true;
    // With a limit of 10 and two unreadable documents among the first 10 rows, the first pass
    // keeps 8 and the second asks for 2 more. Without a limit one pass takes all rows. next() also
    // answers false on an error, which is why lastError() is examined after the loop.
    while (!full() && more) {
        QList<QByteArray> documents;
        const qsizetype wanted = limit > 0 ? limit - records.size() : std::numeric_limits<qsizetype>::max();
        while (documents.size() < wanted && (more = query.next())) {
            lastRow = query.value(0).toLongLong();
            documents.append(query.value(1).toByteArray());
        }
        for (Decoded& decoded : decodeAll(documents)) {
            if (decoded.record)
                records.append(std::move(*decoded.record));
            else
                AppLog::Failure(tr("Skipped a stored request that cannot be read."), Error(decoded.error));
        }
    }
    if (query.lastError().isValid() && isBusy(query.lastError()))
        throwSql(tr("The stored requests could not be read."), query.lastError());
    if (query.lastError().isValid()) {
        // The scan met a damaged page. The key's index still lists the rows
        // behind it: each is read on its own, and those on the damaged page
        // are skipped.
        AppLog::Failure(tr("Some stored requests sit on a damaged part of the database and are skipped."),
                        Error(query.lastError().text()));
        // The automatic index of the primary key holds the rowid beside each key, so this list
        // needs no page of the table. INDEXED BY insists on that index; otherwise SQLite might
        // choose the table and meet the damaged page again.
        QSqlQuery rows = run(db, QStringLiteral("SELECT rowid FROM %1 INDEXED BY \"sqlite_autoindex_%2_1\" WHERE rowid > ?")
                                     .arg(table(), QString(deployment::database::StoredRequestCollection)),
                             {lastRow});
        QList<qint64> rest;
        while (rows.next())
            rest.append(rows.value(0).toLongLong());
        // The index delivers rows in key order. Sorting by rowid restores the order in which they
        // were first saved, which also decides which records fall within the limit.
        std::sort(rest.begin(), rest.end());
        for (qsizetype i = 0; i < rest.size() && !full(); ++i) {
            QSqlQuery row(db);
            row.setForwardOnly(true);
            row.prepare(QStringLiteral("SELECT Document FROM %1 WHERE rowid = ?").arg(table()));
            row.addBindValue(rest.at(i));
            if (row.exec() && row.next())
                keep(row.value(0).toByteArray());
            else
                AppLog::Failure(tr("Skipped a stored request that cannot be read."), Error(row.lastError().text()));
        }
    }
    return records;
}

// EXISTS stops at the first row, so the cost does not grow with the table. Documents are not read:
// a table holding nothing but unreadable ones still answers true, while GetAll() lists none.
bool LocalDatabase::HasRecords() const
{
    if (!HasCollection())
        return false;
    const QSqlDatabase db = database();
    Transaction transaction(db);
    QSqlQuery query = run(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(table()));
    const bool any = query.next() && query.value(0).toInt() != 0;
    transaction.Commit();
    return any;
}

void LocalDatabase::Save(const StoredRequest& record)
{
    requireCollection(tr("The request cannot be saved: the local database is not open."));
    try {
        // An empty text would be a valid unique key for SQLite, so requests without a key would
        // replace one another.
        if (record.Key().isEmpty())
            throw Error(tr("A request without a key cannot be saved."));
        const QSqlDatabase db = database();
        Transaction transaction(db);
        // The update touches only a row of the same key, so a damaged index
        // can make a save fail but never overwrite another record.
        QSqlQuery query = run(db,
            QStringLiteral("INSERT INTO %1 (Key, Document) VALUES (?, ?) "
                           "ON CONFLICT(Key) DO UPDATE SET Document = excluded.Document WHERE Key = excluded.Key")
                .arg(table()),
            {record.Key(), documentOf(record)});
        // An insert and a replacement both count one row. Zero means that the index reported a
        // conflict with a row whose Key differs, so the WHERE clause refused it; the throw rolls
        // back.
        if (query.numRowsAffected() != 1)
            throw Error(tr("The request was not written: the database index of its key is damaged."));
        transaction.Commit();
    } catch (const std::exception& error) {
        AppLog::Failure(tr("Could not save the request."), error);
        throw;
    }
}

// A missing record is an answer, not a failure: zero matching rows commit and give false.
// AddEntry() turns that false into an error.
bool LocalDatabase::UpdateRecord(const StoredRequest& record)
{
    requireCollection(tr("The request cannot be updated: the local database is not open."));
    try {
        const QSqlDatabase db = database();
        Transaction transaction(db);
        QSqlQuery query = run(db, QStringLiteral("UPDATE %1 SET Document = ? WHERE Key = ?").arg(table()),
                              {documentOf(record), record.Key()});
        const bool found = query.numRowsAffected() > 0;
        transaction.Commit();
        return found;
    } catch (const std::exception& error) {
        AppLog::Failure(tr("Could not update the request."), error);
        throw;
    }
}

std::optional<StoredRequest> LocalDatabase::FindByKey(const QString& key) const
{
    requireCollection(tr("The request cannot be looked up: the local database is not open."));
    const QSqlDatabase db = database();
    Transaction transaction(db);
    QSqlQuery query = run(db, QStringLiteral("SELECT Document FROM %1 WHERE Key = ?").arg(table()), {key});
    std::optional<StoredRequest> found;
    if (query.next())
        found = recordOf(query.value(0).toByteArray());
    // The key inside the document is compared with the key asked for, because the row was found
    // through the index and the index may be the damaged part.
    if (found && found->Key() != key) {
        // The key's index answered another record: it is damaged. The table
        // itself, searched without it, holds the right answer.
        AppLog::Failure(tr("The database index answered another record; the table is searched instead."),
                        Error(tr("Damaged index of the stored requests.")));
        found.reset();
        QSqlQuery scan = run(db, QStringLiteral("SELECT Document FROM %1 NOT INDEXED WHERE Key = ?").arg(table()), {key});
        while (!found && scan.next()) {
            StoredRequest record = recordOf(scan.value(0).toByteArray());
            if (record.Key() == key)
                found = std::move(record);
        }
    }
    transaction.Commit();
    return found;
}

int LocalDatabase::DeleteRecord(const StoredRequest& record)
{
    requireCollection(tr("The request cannot be deleted: the local database is not open."));
    return deleteByKey(database(), record.Key());
}

// Tests HasCollection() itself rather than calling requireCollection(), so that a closed database
// lands in the catch below: logged once and answered with 0.
int LocalDatabase::DeleteByKey(const QString& key)
{
    AppLog::Log(tr("Deleting a stored request."));
    try {
        if (!HasCollection())
            throw Error(tr("The local database is not open."));
        return deleteByKey(database(), key);
    } catch (const std::exception& error) {
        AppLog::Failure(tr("Could not delete stored requests."), error);
        return 0;
    }
}

int LocalDatabase::PurgeRecords()
{
    AppLog::Log(tr("Purging stored requests without a key."));
    try {
        if (!HasCollection())
            throw Error(tr("The local database is not open."));
        const QSqlDatabase db = database();
        Transaction transaction(db);
        QSqlQuery query = run(db, QStringLiteral("DELETE FROM %1 WHERE Key IS NULL OR Key = ''").arg(table()));
        const int count = query.numRowsAffected();
        transaction.Commit();
        AppLog::Log(tr("Purged %1 stored requests.").arg(count));
        return count;
    } catch (const std::exception& error) {
        AppLog::Failure(tr("Could not delete stored requests."), error);
        return 0;
    }
}

// Works in three stages: check that the configuration and client certificate are usable, build the
// entry, then store it. Nothing is written before the last stage, so an earlier failure leaves
// both the database and the caller's record as they were.
void LocalDatabase::AddEntry(StoredRequest& record, const std::optional<QByteArray>& image,
                             const std::optional<QByteArray>& content, const Service1Record17& job,
                             const QString& itemId)
{
    try {
        AppLog::Log(tr("Adding a prepared document entry."));
        requireCollection(tr("The entry cannot be added: the local database is not open."));
        const CryptoService crypto;
        const auto configRecord = job.Value003();
        const QString configText = configRecord ? configRecord->Value027() : QString();
        const ServerConfiguration config{configText.isNull() ? QString("") : configText};
        if (config.IsEmpty())
            throw Error(tr("The job's server configuration has no server entry: %1").arg(configText));

        std::optional<Certificate> clientCertificate = ClientKeys::ReadClientCertificate();
        if (!clientCertificate || !clientCertificate->HasPrivateKey())
            throw Error(tr("No client certificate that can sign is available."));
        // A trial: the signature is thrown away and shows just that the private key can be used
        // now. Testing it first avoids storing an entry for a request that could not be signed
        // later.
        if (crypto.SignData(job.Value165().toUtf8(), *clientCertificate).isEmpty())
            throw Error(tr("The request could not be signed with the client certificate."));
        clientCertificate.reset();
        AppLog::Log(tr("The client certificate can sign."));

        const Certificate serverCertificate = config.ServerCertificate();
        const CryptoService documentCrypto;
        Service1Record20 entry;
        entry.SetValue173(AppLog::Tag());
        // One key per entry. It encrypts the content below and is itself kept in enveloped form
        // only, so the plain key is not stored. This happens for entries without a signature as
        // well.
        const std::optional<QString> documentKey = ClientKeys::GenerateRandomKey(32);
        if (!documentKey)
            throw Error(tr("No document key could be made."));
        entry.SetValue174(documentCrypto.EncryptEnvelope(documentKey->toUtf8(), serverCertificate));
        entry.SetValue175(itemId);
        // Both parts are needed. If just one is given, it is not stored and the entry gets the
        // mark 7.
        if (image && content) {
            entry.SetValue176(*image);
            const std::optional<QByteArray> encrypted = documentCrypto.EncryptBytes(*content, *documentKey);
            if (!encrypted)
                throw Error(tr("The signature data could not be encrypted."));
            entry.SetValue177(*encrypted);
        } else {
            entry.SetValue178(7);
        }
        AppLog::Log(tr("The document entry is ready."));

        // The change is made on a copy and handed back after the update succeeded. The whole
        // document is replaced by the caller's record plus the new entry, without reading the
        // stored one first, so the record passed in has to be current.
        StoredRequest updated = record;
        QStringList entries = updated.Entries().value_or(QStringList());
        entries.append(QString::fromUtf8(soap::DataContractJson::ToJsonText(entry)));
        updated.SetEntries(entries);
        if (!UpdateRecord(updated))
            throw Error(tr("The request of the entry is not stored."));
        record = updated;
        AppLog::Log(tr("Added a prepared document entry."));
    } catch (const std::exception& error) {
        AppLog::Failure(tr("Could not add a prepared document entry."), error);
        throw;
    }
}

// Reads, filters and writes back within one transaction, so the document cannot change between the
// read and the write. Failures are not reported to the caller, who has to look the record up to
// know the outcome.
void LocalDatabase::RemoveEntry(const QString& key, const QString& entryText)
{
    try {
        if (!HasCollection())
            throw Error(tr("The local database is not open."));
        const QSqlDatabase db = database();
        Transaction transaction(db);
        QSqlQuery query = run(db, QStringLiteral("SELECT Document FROM %1 WHERE Key = ?").arg(table()), {key});
        QList<StoredRequest> found;
        while (query.next())
            found.append(recordOf(query.value(0).toByteArray()));
        // Leaving here without Commit() rolls back, which is harmless because nothing has been
        // written yet.
        if (found.size() != 1)
            return;
        StoredRequest record = found.first();
        QStringList retained;
        for (const QString& text : record.Entries().value_or(QStringList())) {
            const auto entry = soap::DataContractJson::FromJsonText<Service1Record20>(text.toUtf8(), &ServiceContracts());
            // Drops entries whose Value175 equals the identifier and keeps the rest, including
            // texts that cannot be parsed. The null test is needed because Qt treats a null and an
            // empty string as equal: an entry without an identifier would otherwise match an empty
            // entryText.
            if (!entry || entry->Value175().isNull() || entry->Value175() != entryText)
                retained.append(text);
        }
        record.SetEntries(retained);
        run(db, QStringLiteral("UPDATE %1 SET Document = ? WHERE Key = ?").arg(table()),
            {documentOf(record), record.Key()});
        transaction.Commit();
    } catch (const std::exception& error) {
        AppLog::Failure(tr("Could not remove the document entries."), error);
    }
}

} // namespace penmark
