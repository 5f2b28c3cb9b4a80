/*
 * Stands in for the file service in tests by keeping all state in public members that a test fills
 * before a call and reads after it. Streams written and files saved land in one map keyed by the
 * exact name, and reads look in that same map. Formatted records and finished jobs are appended in
 * call order, so a test can compare whole lists. There is no locking.
 */
#pragma once

#include "app/foundation/IFileService.h"

#include <QMap>

namespace penmark::test {

// An in-memory file service: named files, the client certificate and its
// password; the other members answer neutrally.
class FakeFileService : public IFileService
{
public:
    std::optional<QString> Folder() const override { return folder; }
    void SetFolder(const std::optional<QString>& value) override { folder = value; }
    // The name comes back unchanged, so a caller that resolves it first still reaches the same key
    // in the map.
    std::optional<QString> GetFullPath(const QString& fileName) override { return fileName; }
    std::optional<QByteArray> OpenStream(const QString& fileName, int) override
    {
        // A missing name gives nullopt, while a stored empty file gives an empty array, so callers
        // can tell the two apart.
        if (!files.contains(fileName))
            return std::nullopt;
        return files.value(fileName);
    }
    bool WriteStream(const QString& fileName, const QByteArray& content) override
    {
        files.insert(fileName, content);
        return true;
    }
    std::optional<QByteArray> ReadCertificate() override { return certificate; }
    std::optional<QString> ReadSecret() override { return secret; }
    void SaveCredentials(const QByteArray& c, const QByteArray& p) override
    {
        certificate = c;
        secret = QString::fromUtf8(p);
    }
    void WriteDataFile(const QByteArray&) override {}
    QString ReadDataFile() override { return QString(); }
    bool WriteFormattedFile(const QString& identifier, const QString& recordKey, const QString& value,
                            const QString& status) override
    {
        records.append({folder.value_or(QStringLiteral("<none>")), identifier, recordKey, value, status});
        return true;
    }
    QStringList GetDeviceIdCandidates() override { return {}; }
    void SaveFile(const QString& fileName, const QByteArray& content) override { files.insert(fileName, content); }
    void JobFinished(const QString& jobValue) override { finishedJobs.append(jobValue); }
    void DocumentOpened(const QString&, const QString&) override {}
    void StoreHeaderValue(const QString&) override {}
    bool StoreProtectedUserName(const QString&) override { return false; }
    bool StoreProtectedPassword(const QString&) override { return false; }
    QCoro::Task<QString> PickFileAsync() override { co_return QString(); }

    std::optional<QString> folder;
    QMap<QString, QByteArray> files;
    std::optional<QByteArray> certificate;
    std::optional<QString> secret;
    // Every formatted record: folder at the time, identifier, key, value, status.
    QList<QStringList> records;
    // Every value JobFinished was given, in order.
    QStringList finishedJobs;
};

} // namespace penmark::test
