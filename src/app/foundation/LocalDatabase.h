#pragma once

#include "app/models/StoredRequest.h"
#include "platform/core/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QSqlDatabase;

namespace penmark {

class IDataPathProvider;
class Service1Record17;

// The local database cannot be opened or read now. What it holds is left as
// it is: Busy() when another program holds the file (it may be free later),
// otherwise the file could not be opened at all.
class DatabaseUnavailable : public Error
{
public:
    DatabaseUnavailable(QString message, bool busy);
    bool Busy() const noexcept { return m_busy; }

private:
    bool m_busy;
};

// The local database of prepared signing requests: one SQLite file (WAL
// journal) with one table per collection. Each StoredRequest is kept as its
// JSON document next to its Key, which is the record's identity (unique and
// indexed). Every operation uses bound parameters and runs in one
// transaction, except GetAll, whose statements each read on their own.
//
// Open on the main thread and use it there (one connection per instance).
// Opening runs SQLite's quick check: a damaged file is moved aside and a new
// one is made. While the file cannot be opened the instance has no
// collection: GetAll answers nothing, HasRecords false, DeleteByKey and
// PurgeRecords 0, ReadAll throws DatabaseUnavailable, and Save,
// UpdateRecord, FindByKey, DeleteRecord and AddEntry throw it logged.
//
// Another program may hold the file locked. Every statement, the opening's
// included, waits up to BusyTimeout() for it; a statement still refused
// then throws DatabaseUnavailable with Busy(). A busy file is never taken
// for a damaged one.
//
// The file is opened when the instance is made, or, made with
// Opening::OnFirstUse, by Open() or the first member that needs it
// (everything but Path()), whichever comes first. An opening that found the
// file busy is tried again by the next member that needs it; any other
// failure leaves the instance without a collection for good.
class LocalDatabase
{
public:
    enum class Opening { Now, OnFirstUse };

    // Takes the file at host.GetDataFolderPath() and opens it as `opening`
    // says; a failure is logged.
    explicit LocalDatabase(IDataPathProvider& host, Opening opening = Opening::Now);
    ~LocalDatabase();
    LocalDatabase(const LocalDatabase&) = delete;
    LocalDatabase& operator=(const LocalDatabase&) = delete;

    // How many records GetAll() lists in every database of the process (0:
    // all). The shared state sets it from its record limit and switch.
    static int ListLimit();
    static void SetListLimit(int limit);
    // How long a statement waits for a file another program holds, in
    // milliseconds, for every database the process opens from then on
    // (5,000 unless set).
    static int BusyTimeout();
    static void SetBusyTimeout(int milliseconds);

    // Opens the file unless it is open or an opening failed for good (a
    // failure is logged).
    void Open() const;

    // The database file path the host supplied (empty when it gave none).
    const QString& Path() const { return m_path; }
    // True when the database is open (the collection is reachable).
    bool HasCollection() const;
    // Where the damaged file found at opening was moved (its name carries
    // the time), a new file taking its place; empty when the file was sound.
    // The application tells the person about it. Opens the file only when
    // no opening was tried yet.
    const QString& SetAsidePath() const;

    // All records in the order they were first saved, limited to the first
    // ListLimit() of them when that is above 0. A stored document that cannot
    // be read is logged and skipped.
    QList<StoredRequest> GetAll() const;
    // The same with an explicit limit (0 or less: all records).
    QList<StoredRequest> GetAll(int limit) const;
    // As GetAll(), but a database that cannot be opened or read now throws
    // DatabaseUnavailable instead of answering nothing, so that a list of
    // the stored requests never passes for an empty one.
    QList<StoredRequest> ReadAll() const;
    bool HasRecords() const;

    // Inserts the record, or replaces the stored one with the same Key.
    // Throws penmark::Error when the record cannot be written (nothing is
    // changed then) or its Key is empty.
    void Save(const StoredRequest& record);
    // Replaces the stored record with the same Key: true when there was one.
    bool UpdateRecord(const StoredRequest& record);
    std::optional<StoredRequest> FindByKey(const QString& key) const;
    // The number of records deleted (0 or 1).
    int DeleteRecord(const StoredRequest& record);
    // As DeleteRecord, but logs failures and answers 0 for them.
    int DeleteByKey(const QString& key);

    // Builds a prepared document entry for the job's signing item and appends
    // its JSON text to the record's Entries, then updates the stored record.
    // With both image and content the entry carries the image and the content
    // encrypted with a new random document key (itself enveloped for the
    // server certificate of the job's configuration); otherwise it is marked
    // as submitted without signature (7). Failures are logged and thrown; the
    // record object is changed only when the stored record was updated.
    void AddEntry(StoredRequest& record, const std::optional<QByteArray>& image,
                  const std::optional<QByteArray>& content, const Service1Record17& job,
                  const QString& itemId);
    // Drops the entries of the item identifier from the one record with the
    // key (nothing when no record or several have it); failures are logged.
    void RemoveEntry(const QString& key, const QString& entryText);
    // Deletes the records that have no key (records saved through this class
    // always have one): the number deleted, 0 on failure.
    int PurgeRecords();

private:
    enum class State { NotTried, Open, Busy, Failed };

    QSqlDatabase database() const;
    void requireCollection(const QString& failureText) const;
    QList<StoredRequest> readAll(int limit) const;

    QString m_path;
    QString m_connectionName;
    // What opening did, possibly in a const member (the first use): open,
    // not yet tried, busy (tried again on the next use) or failed for good.
    mutable QString m_setAsidePath;
    mutable State m_state = State::NotTried;
};

} // namespace penmark
