#pragma once

#include "app/models/StoredRequest.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QSqlDatabase;

namespace penmark {

class IDataPathProvider;
class Service1Record17;

// The local database of prepared signing requests: one SQLite file (WAL
// journal) with one table per collection. Each StoredRequest is kept as its
// JSON document next to its Key, which is the record's identity (unique and
// indexed). Every operation uses bound parameters and runs in one
// transaction, except GetAll, whose statements each read on their own.
//
// Open on the main thread and use it there (one connection per instance).
// Opening runs SQLite's quick check: a damaged file is moved aside and a new
// one is made. When the file cannot be opened the instance stays without a
// collection: GetAll answers nothing, HasRecords false, DeleteByKey and
// PurgeRecords 0, and Save, UpdateRecord, FindByKey, DeleteRecord and
// AddEntry throw penmark::Error (logged).
//
// The file is opened once: when the instance is made, or, made with
// Opening::OnFirstUse, by Open() or the first member that needs it
// (everything but Path()), whichever comes first.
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

    // Opens the file unless that was tried already (a failure is logged).
    void Open() const;

    // The database file path the host supplied (empty when it gave none).
    const QString& Path() const { return m_path; }
    // True when the database is open (the collection is reachable).
    bool HasCollection() const;
    // Where the damaged file found at opening was moved (its name carries
    // the time), a new file taking its place; empty when the file was sound.
    // The application tells the person about it.
    const QString& SetAsidePath() const;

    // All records in the order they were first saved, limited to the first
    // ListLimit() of them when that is above 0. A stored document that cannot
    // be read is logged and skipped.
    QList<StoredRequest> GetAll() const;
    // The same with an explicit limit (0 or less: all records).
    QList<StoredRequest> GetAll(int limit) const;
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
    QSqlDatabase database() const;
    void requireCollection(const QString& failureText) const;

    QString m_path;
    QString m_connectionName;
    // What opening did; opening happens at most once, possibly in a const
    // member (the first use).
    mutable QString m_setAsidePath;
    mutable bool m_opened = false;
    mutable bool m_open = false;
};

} // namespace penmark
