#pragma once

// Header-only: another program holding the local database file.

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace penmark::test {

// A connection of its own that holds the database file, as another program
// (a database tool, a backup) may, until Release(). Exclusive: exclusive
// locking mode inside an exclusive transaction, so that no other connection
// can read or write the file (it can be taken only while no other
// connection has the file open). Writer: an open write transaction, so that
// others can read but not write. SQLite keeps the locks of the connections
// of one process apart, so the holder works in the test's own process.
class DatabaseHolder
{
public:
    enum class Hold { Exclusive, Writer };

    explicit DatabaseHolder(const QString& path, Hold hold = Hold::Exclusive)
    {
        static QAtomicInteger<int> counter;
        name = QStringLiteral("database-holder-%1").arg(counter.fetchAndAddOrdered(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QSqlQuery query(db);
        held = db.open() &&
               (hold == Hold::Writer || query.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"))) &&
               query.exec(QStringLiteral("BEGIN EXCLUSIVE")) &&
               query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && query.next();
    }
    ~DatabaseHolder() { Release(); }
    DatabaseHolder(const DatabaseHolder&) = delete;
    DatabaseHolder& operator=(const DatabaseHolder&) = delete;

    // True when the lock was taken.
    bool Held() const { return held; }

    // Lets go of the file (closing the connection ends the exclusive mode).
    void Release()
    {
        if (name.isEmpty())
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isOpen()) {
                QSqlQuery(db).exec(QStringLiteral("COMMIT"));
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
        name.clear();
        held = false;
    }

private:
    QString name;
    bool held = false;
};

} // namespace penmark::test
