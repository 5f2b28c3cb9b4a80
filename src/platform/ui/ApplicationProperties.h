#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace penmark::ui {

// The application's persisted key/value properties. Changes stay in memory
// until Save; Load reads what the last Save wrote.
class ApplicationProperties
{
public:
    // `filePath` is where Load reads and Save writes.
    explicit ApplicationProperties(QString filePath);

    bool ContainsKey(const QString& key) const;
    // The value under `key`, or an invalid QVariant when there is none.
    QVariant Get(const QString& key) const;
    void Set(const QString& key, const QVariant& value);
    // Removes `key`; answers whether it was there.
    bool Remove(const QString& key);
    QStringList Keys() const;
    void Clear();

    QString FilePath() const;

    // Replaces the values with the file's. A missing file gives no values; an
    // unreadable file gives no values and is moved aside, next to it, under
    // its name followed by ".bad-" and the UTC time of the move
    // (yyyyMMddTHHmmsszzzZ), so that every file moved aside is kept.
    void Load();
    // Where the last Load moved an unreadable file; empty when it moved none.
    // The application reports it in its log.
    QString MovedAsidePath() const;
    // Writes every value to the file at once (the old file stays until the
    // new one is complete); the file is readable by the user only. Throws
    // penmark::Error when the file cannot be written.
    void Save() const;

private:
    QString filePath;
    QString movedAside;
    QVariantMap values;
};

} // namespace penmark::ui
