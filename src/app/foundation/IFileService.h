#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace penmark {

// The platform file service: files of the application's data, the client
// certificate, the service data file and the formatted request records.
// Shared code finds it through penmark::ui::DependencyService.
//
// File names come from requests and services. The service keeps every name
// inside its files folder: a bare name or a sub-folder path is resolved there,
// an absolute path is accepted only when it already lies inside it (as
// GetFullPath answers), and anything else (a ".." step, a NUL, a path outside)
// is refused with a log line and the member's failure answer.
class IFileService
{
public:
    virtual ~IFileService() = default;

    // Folder prefix of the files written by WriteFormattedFile; nothing until set.
    virtual std::optional<QString> Folder() const = 0;
    virtual void SetFolder(const std::optional<QString>& folder) = 0;

    // The full path of the named file in the files folder; nothing when the
    // name is refused.
    virtual std::optional<QString> GetFullPath(const QString& fileName) = 0;

    // The whole content of the named file, or nothing (missing, unreadable or
    // refused). Mode 0 and 1 both read the file; another mode is refused.
    virtual std::optional<QByteArray> OpenStream(const QString& fileName, int mode) = 0;

    // Replaces the named file's content atomically: true when written; on
    // false the old content is untouched.
    virtual bool WriteStream(const QString& fileName, const QByteArray& content) = 0;

    // For a file that is to be extended at its end (a document that takes
    // an incremental update): the named file open for reading from its
    // start, or nothing when OpenStream would answer nothing. The size of
    // the device is the file's size now. The default reads the file whole
    // with OpenStream; a platform that can answers the open file itself, so
    // that only what is read of it costs memory.
    virtual std::unique_ptr<QIODevice> OpenToExtend(const QString& fileName);

    // Replaces the named file atomically by all of `original` (a device that
    // OpenToExtend gave for the same name) followed by `appended`: true when
    // written; false when not, and then the old content is untouched. The
    // new content is not answered: the caller knows what `original` holds
    // (it compared it with what it expected) and appends `appended` to that
    // itself, so nothing of the file is read back. The default reads
    // `original` whole and writes with WriteStream (whose exceptions it
    // passes on); a platform that can copies the original in the kernel
    // instead, and refuses a file that changed since it was opened.
    virtual bool WriteExtended(const QString& fileName, QIODevice& original, const QByteArray& appended);

    // The client certificate (PKCS#12 bytes) and its password, or nothing
    // when none is stored. SaveCredentials stores both; it throws
    // penmark::Error when it cannot.
    virtual std::optional<QByteArray> ReadCertificate() = 0;
    virtual std::optional<QString> ReadSecret() = 0;
    virtual void SaveCredentials(const QByteArray& certificate, const QByteArray& password) = 0;

    // The service data file: WriteDataFile stores the bytes as UTF-8 text
    // (throws penmark::Error on failure); ReadDataFile answers that text, or
    // the empty text when none was stored.
    virtual void WriteDataFile(const QByteArray& data) = 0;
    virtual QString ReadDataFile() = 0;

    // Writes one formatted request record (identifier, record key, value,
    // status) to "<Folder>_<record key>_<identifier>.txt"; true when written.
    virtual bool WriteFormattedFile(const QString& identifier, const QString& recordKey, const QString& value,
                                    const QString& status) = 0;

    // Earlier device identifiers the cipher service may try; empty on this platform.
    virtual QStringList GetDeviceIdCandidates() = 0;

    // Writes a named file (as WriteStream) and throws penmark::Error when it
    // cannot; for callers that report the failure themselves.
    virtual void SaveFile(const QString& fileName, const QByteArray& content) = 0;

    // Notices the service takes and answers nothing to: a job's value when its
    // last item was handled locally or its stored request was deleted; a
    // document opened for signing with the job's value.
    virtual void JobFinished(const QString& jobValue) = 0;
    virtual void DocumentOpened(const QString& fileName, const QString& jobValue) = 0;
    // Keeps the service-2 header value after the certificate confirmation
    // with the device's other service values (replacing the one kept
    // before); throws penmark::Error when it cannot.
    virtual void StoreHeaderValue(const QString& value) = 0;

    // Hands a protected credential setting (Base64 text) to the platform;
    // only Windows hosts keep a copy, so false elsewhere.
    virtual bool StoreProtectedUserName(const QString& protectedText) = 0;
    virtual bool StoreProtectedPassword(const QString& protectedText) = 0;

    // Lets the user choose a file; the task yields its full path, or the empty
    // text when the user cancelled.
    virtual QCoro::Task<QString> PickFileAsync() = 0;
};

} // namespace penmark
