#pragma once

#include "app/foundation/IFileService.h"
#include "host/CredentialFiles.h"

#include <functional>

namespace penmark::host {

// The desktop file service: every file lives in the files folder below the
// data folder (DataFolder::Path() + "/files"), and every file it writes is
// readable by the user only. Names are confined to that folder as
// IFileService describes. The client certificate and its password
// (ReadCertificate, ReadSecret, SaveCredentials) are kept by CredentialFiles.
class AppDataFiles final : public IFileService
{
public:
    // Asks the user for a file to open; answers its full path or the empty text.
    using FileChooser = std::function<QString()>;

    AppDataFiles();

    // The folder that holds this service's files.
    static QString FilesFolder();

    std::optional<QString> Folder() const override { return m_folder; }
    void SetFolder(const std::optional<QString>& folder) override { m_folder = folder; }

    std::optional<QString> GetFullPath(const QString& fileName) override;
    std::optional<QByteArray> OpenStream(const QString& fileName, int mode) override;
    bool WriteStream(const QString& fileName, const QByteArray& content) override;
    // The open file (an ExtendableFile), read on demand.
    std::unique_ptr<QIODevice> OpenToExtend(const QString& fileName) override;
    // For an `original` from OpenToExtend: a kernel copy of it plus the
    // appended bytes, nothing of it read into memory (see
    // ExtendableFile::WriteExtended); other devices as IFileService does.
    bool WriteExtended(const QString& fileName, QIODevice& original, const QByteArray& appended) override;

    std::optional<QByteArray> ReadCertificate() override;
    std::optional<QString> ReadSecret() override;
    void SaveCredentials(const QByteArray& certificate, const QByteArray& password) override;

    void WriteDataFile(const QByteArray& data) override;
    QString ReadDataFile() override;
    bool WriteFormattedFile(const QString& identifier, const QString& recordKey, const QString& value,
                            const QString& status) override;
    QStringList GetDeviceIdCandidates() override;
    void SaveFile(const QString& fileName, const QByteArray& content) override;

    void JobFinished(const QString& jobValue) override;
    void DocumentOpened(const QString& fileName, const QString& jobValue) override;
    // Keeps the value as the file HeaderValueFileName of the files folder
    // (replaced whole, readable by the user only); throws penmark::Error
    // when it cannot.
    void StoreHeaderValue(const QString& value) override;
    // The value kept last, or the empty text when none was.
    QString ReadHeaderValue() const;
    bool StoreProtectedUserName(const QString& protectedText) override;
    bool StoreProtectedPassword(const QString& protectedText) override;
    QCoro::Task<QString> PickFileAsync() override;

    // Replaces the file dialog (tests, other front ends).
    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

private:
    std::optional<QString> resolve(const QString& fileName, const QString& member) const;
    bool writeFile(const QString& path, const QByteArray& content, QString* error) const;

    QString m_root;
    CredentialFiles m_credentials;
    std::optional<QString> m_folder;
    FileChooser m_chooser;
};

} // namespace penmark::host
