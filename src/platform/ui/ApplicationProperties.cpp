/*
 * Keeps named values in a map in memory and copies the whole map to and from one binary file. The
 * file starts with a 32-bit tag and a 16-bit version, then holds the serialized map; Save writes
 * this layout and Load accepts no other. The accessors touch just the map, so Load discards edits
 * that were not saved. Load reports an unreadable file through the log and MovedAsidePath, whereas
 * Save reports failure by throwing.
 */
#include "platform/ui/ApplicationProperties.h"

#include "platform/core/Error.h"
#include "platform/core/OwnerOnly.h"

#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace penmark::ui {

namespace {
constexpr quint32 fileMagic = 0x504d5052; // "PMPR"
// Load treats a file with any other number as unreadable and moves it aside, so raising this also
// needs code in Load that still reads the earlier layout.
constexpr quint16 fileVersion = 1;
} // namespace

ApplicationProperties::ApplicationProperties(QString filePath)
    : filePath(std::move(filePath))
{
}

bool ApplicationProperties::ContainsKey(const QString& key) const
{
    return values.contains(key);
}

QVariant ApplicationProperties::Get(const QString& key) const
{
    return values.value(key);
}

void ApplicationProperties::Set(const QString& key, const QVariant& value)
{
    values.insert(key, value);
}

bool ApplicationProperties::Remove(const QString& key)
{
    return values.remove(key) > 0;
}

QStringList ApplicationProperties::Keys() const
{
    return values.keys();
}

void ApplicationProperties::Clear()
{
    values.clear();
}

QString ApplicationProperties::FilePath() const
{
    return filePath;
}

QString ApplicationProperties::MovedAsidePath() const
{
    return movedAside;
}

void ApplicationProperties::Load()
{
    values.clear();
    movedAside.clear();
    QFile file(filePath);
    if (!file.exists())
        return;
    bool ok = false;
    QVariantMap loaded;
    if (file.open(QIODevice::ReadOnly)) {
        QDataStream in(&file);
        in.setVersion(QDataStream::Qt_6_4);
        quint32 magic = 0;
        quint16 version = 0;
        in >> magic >> version;
        if (magic == fileMagic && version == fileVersion) {
            in >> loaded;
            // A truncated file leaves the stream in an error state, and atEnd rejects one with
            // bytes after the map. The result goes into `loaded` first, so a half-read map never
            // reaches `values`.
            ok = in.status() == QDataStream::Ok && in.atEnd();
        }
        // Closed before the rename below, because Windows refuses to rename a file that is still
        // open.
        file.close();
    }
    if (ok) {
        values = loaded;
        return;
    }
    // Keep the unreadable file for inspection instead of overwriting it later;
    // an earlier one moved aside stays too.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
    QString aside = filePath + QStringLiteral(".bad-") + stamp;
    // A second move within the same millisecond gets the suffix "-2", the next "-3". The link test
    // catches a symbolic link whose target is gone, for which exists() answers false.
    for (int counter = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++counter)
        aside = filePath + QStringLiteral(".bad-%1-%2").arg(stamp).arg(counter);
    if (!QFile::rename(filePath, aside)) {
        qWarning().noquote() << "Application properties could not be read, nor moved to" << aside;
        return;
    }
    qWarning().noquote() << "Application properties could not be read; the file was moved to" << aside;
    movedAside = aside;
}

void ApplicationProperties::Save() const
{
    if (!OwnerOnly::MakeFolder(QFileInfo(filePath).absolutePath()))
        throw Error(QStringLiteral("The application properties could not be written: the folder %1 cannot be made.")
                        .arg(QFileInfo(filePath).absolutePath()));
    QSaveFile file(filePath);
    if (!OwnerOnly::Open(file, QIODevice::WriteOnly))
        throw Error(QStringLiteral("The application properties could not be written: %1").arg(file.errorString()));
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    // The order and integer widths must match the reads in Load, and so must the stream version
    // set above.
    out << fileMagic << fileVersion << values;
    // The old file is replaced only by commit(). When an exception leaves earlier, the QSaveFile
    // destructor discards the temporary file.
    if (out.status() != QDataStream::Ok || !file.commit())
        throw Error(QStringLiteral("The application properties could not be written: %1").arg(file.errorString()));
}

} // namespace penmark::ui
