/*
 * Keeps the application's files below one root folder. File names from callers pass through
 * resolve, which logs and refuses what DataFolder::Resolve does not accept, while the data file
 * and the header value have fixed names joined to the root directly. Whole contents are written by
 * writeFile; only WriteExtended goes its own way, to avoid holding the original in memory.
 * Failures reach the caller in two ways: functions answering a bool, a pointer or an optional log
 * and return the empty result, while SaveFile, WriteDataFile and StoreHeaderValue throw Error.
 */
#include "host/AppDataFiles.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/AtomicFile.h"
#include "platform/core/DataFolder.h"
#include "app/shell/App.h"
#include "host/ExtendableFile.h"
#include "deployment/FoundationTexts.h"
#include "platform/core/Error.h"
#include "platform/ui/FileDialog.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QFileInfo>

namespace penmark::host {

namespace {
const QString RefusedName = QStringLiteral("File service: refused a file name outside the data folder (%1).");
const QString BadMode = QStringLiteral("File service: OpenStream does not know mode %1.");
const QString ReadFailed = QStringLiteral("File service: could not read %1: %2");
const QString WriteFailed = QStringLiteral("File service: could not write %1: %2");
const QString NotOnThisPlatform = QStringLiteral("File service: %1 is kept only on Windows hosts; not stored.");
const QString JobFinishedText = QStringLiteral("File service: job finished: %1");
const QString DocumentOpenedText = QStringLiteral("File service: document opened: %1");
const QString HeaderValueText = QStringLiteral("File service: kept the service header value.");
const QString PickTitle = QStringLiteral("Choose a document");
// PDF documents first; any other file as the second choice.
const QStringList PickFilters{QStringLiteral("PDF documents (*.pdf)"), QStringLiteral("All files (*)")};

} // namespace

// m_credentials is built from m_root, so m_root must stay declared before it in the class. The
// default chooser looks up the active window when it is called, not here.
AppDataFiles::AppDataFiles()
    : m_root(FilesFolder())
    , m_credentials(m_root)
    , m_chooser([] { return ui::FileDialog::GetOpenFileName(QApplication::activeWindow(), PickTitle, PickFilters); })
{
}

QString AppDataFiles::FilesFolder()
{
    return QDir(DataFolder::Path()).filePath(deployment::AppFilesFolder);
}

// Every caller must stop on an empty answer; the refusal is logged here already. The member text
// serves only to name the calling function in that log line.
std::optional<QString> AppDataFiles::resolve(const QString& fileName, const QString& member) const
{
    auto path = DataFolder::Resolve(m_root, fileName);
    if (!path) {
        // The refused name itself may be long or odd: show only what is printable.
        QString shown = fileName.left(120);
        // Done after the cut, and each NUL becomes two characters, so the logged part can be
        // longer than 120: a name of 120 NULs is shown with 240.
        shown.replace(QChar(u'\0'), QStringLiteral("\\0"));
        AppLog::Warn(RefusedName.arg(member + QStringLiteral(": ") + shown));
    }
    return path;
}

// The error pointer may be null when the folder cannot be made; otherwise it is handed on to
// AtomicFile::Write as it is.
bool AppDataFiles::writeFile(const QString& path, const QByteArray& content, QString* error) const
{
    // Takes the folder of the file, not the root, so a name such as a/b.txt has its folder a
    // ensured before the write.
    if (!DataFolder::Ensure(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create the folder");
        return false;
    }
    return AtomicFile::Write(path, content, error);
}

std::optional<QString> AppDataFiles::GetFullPath(const QString& fileName)
{
    return resolve(fileName, QStringLiteral("GetFullPath"));
}

// Modes 0 and 1 do the same here: both read the whole file. A file of no bytes gives an empty
// array, which is not the same answer as nullopt.
std::optional<QByteArray> AppDataFiles::OpenStream(const QString& fileName, int mode)
{
    if (mode != 0 && mode != 1) {
        AppLog::Warn(BadMode.arg(mode));
        return std::nullopt;
    }
    const auto path = resolve(fileName, QStringLiteral("OpenStream"));
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!QFileInfo(*path).isFile() || !file.open(QIODevice::ReadOnly)) {
        AppLog::Log(ReadFailed.arg(fileName, file.exists() ? file.errorString() : QStringLiteral("no such file")));
        return std::nullopt;
    }
    return file.readAll();
}

// The caller owns the returned device, which is already open for reading. Handing it to
// WriteExtended as the original spares reading the file into memory.
std::unique_ptr<QIODevice> AppDataFiles::OpenToExtend(const QString& fileName)
{
    const auto path = resolve(fileName, QStringLiteral("OpenToExtend"));
    if (!path)
        return nullptr;
    auto file = std::make_unique<ExtendableFile>(*path);
    if (!QFileInfo(*path).isFile() || !file->OpenForReading()) {
        AppLog::Log(ReadFailed.arg(fileName, file->exists() ? file->errorString() : QStringLiteral("no such file")));
        return nullptr;
    }
    return file;
}

bool AppDataFiles::WriteExtended(const QString& fileName, QIODevice& original, const QByteArray& appended)
{
    // The type of the device alone chooses the way. Its path is not compared with fileName, so the
    // original may be one file and the target another.
    auto* file = dynamic_cast<ExtendableFile*>(&original);
    if (!file)
        return IFileService::WriteExtended(fileName, original, appended);
    const auto path = resolve(fileName, QStringLiteral("WriteExtended"));
    if (!path)
        return false;
    QString error;
    bool written = false;
    // writeFile takes the complete content and cannot be used here, so its folder step is
    // repeated.
    if (!DataFolder::Ensure(QFileInfo(*path).absolutePath()))
        error = QStringLiteral("cannot create the folder");
    else
        written = file->WriteExtended(*path, appended, &error);
    if (!written)
        AppLog::Warn(WriteFailed.arg(fileName, error));
    return written;
}

bool AppDataFiles::WriteStream(const QString& fileName, const QByteArray& content)
{
    const auto path = resolve(fileName, QStringLiteral("WriteStream"));
    if (!path)
        return false;
    QString error;
    if (!writeFile(*path, content, &error)) {
        AppLog::Warn(WriteFailed.arg(fileName, error));
        return false;
    }
    return true;
}

std::optional<QByteArray> AppDataFiles::ReadCertificate()
{
    return m_credentials.ReadCertificate();
}

std::optional<QString> AppDataFiles::ReadSecret()
{
    return m_credentials.ReadSecret();
}

void AppDataFiles::SaveCredentials(const QByteArray& certificate, const QByteArray& password)
{
    m_credentials.SaveCredentials(certificate, password);
}

// For text only: bytes that are not valid UTF-8 turn into replacement characters (0xFF is stored
// as EF BF BD), so binary data would not come back from ReadDataFile as it was given.
void AppDataFiles::WriteDataFile(const QByteArray& data)
{
    const QString path = QDir(m_root).filePath(deployment::DataFileName);
    QString error;
    // Decoded and re-encoded, so the file always holds valid UTF-8 text.
    if (!writeFile(path, QString::fromUtf8(data).toUtf8(), &error)) {
        const QString text = WriteFailed.arg(QString(deployment::DataFileName), error);
        AppLog::Warn(text);
        throw Error(text);
    }
}

// The empty text stands for a file that cannot be opened for whatever reason, and equally for an
// empty file; callers cannot tell these apart.
QString AppDataFiles::ReadDataFile()
{
    QFile file(QDir(m_root).filePath(deployment::DataFileName));
    if (!file.open(QIODevice::ReadOnly))
        return QString(); // nothing stored yet
    return QString::fromUtf8(file.readAll());
}

bool AppDataFiles::WriteFormattedFile(const QString& identifier, const QString& recordKey, const QString& value,
                                      const QString& status)
{
    // All four texts go in with one call. With chained calls, a value that itself holds %2 would
    // be filled with the next text.
    const QString content = QString(deployment::RecordFileFormat).arg(identifier, recordKey, value, status);
    const QString separator(deployment::RecordFileSeparator);
    // Folder, record key and identifier in this order, joined by the separator. Without a folder
    // the name starts with the separator, and resolve judges it in that form.
    const QString name =
        m_folder.value_or(QString()) + separator + recordKey + separator + identifier + deployment::RecordFileEnding;
    const auto path = resolve(name, QStringLiteral("WriteFormattedFile"));
    if (!path)
        return false;
    QString error;
    if (!writeFile(*path, content.toUtf8(), &error)) {
        AppLog::Warn(WriteFailed.arg(name, error));
        return false;
    }
    return true;
}

QStringList AppDataFiles::GetDeviceIdCandidates()
{
    return {};
}

void AppDataFiles::SaveFile(const QString& fileName, const QByteArray& content)
{
    const auto path = resolve(fileName, QStringLiteral("SaveFile"));
    // resolve has logged the refused name; the thrown text names only the function.
    if (!path)
        throw Error(RefusedName.arg(QStringLiteral("SaveFile")));
    QString error;
    if (!writeFile(*path, content, &error)) {
        const QString text = WriteFailed.arg(fileName, error);
        AppLog::Warn(text);
        throw Error(text);
    }
}

void AppDataFiles::JobFinished(const QString& jobValue)
{
    AppLog::Log(JobFinishedText.arg(jobValue));
}

void AppDataFiles::DocumentOpened(const QString& fileName, const QString&)
{
    AppLog::Log(DocumentOpenedText.arg(fileName));
}

void AppDataFiles::StoreHeaderValue(const QString& value)
{
    const QString path = QDir(m_root).filePath(deployment::HeaderValueFileName);
    QString error;
    if (!writeFile(path, value.toUtf8(), &error)) {
        const QString text = WriteFailed.arg(QString(deployment::HeaderValueFileName), error);
        AppLog::Warn(text);
        throw Error(text);
    }
    // The value itself stays out of the log.
    AppLog::Log(HeaderValueText);
}

QString AppDataFiles::ReadHeaderValue() const
{
    QFile file(QDir(m_root).filePath(deployment::HeaderValueFileName));
    if (!file.open(QIODevice::ReadOnly))
        return QString(); // nothing kept yet
    return QString::fromUtf8(file.readAll());
}

// Answers false every time, so a caller must treat the user name as not kept; the text passed in
// is neither stored nor logged.
bool AppDataFiles::StoreProtectedUserName(const QString&)
{
    AppLog::Log(NotOnThisPlatform.arg(QStringLiteral("the protected user name")));
    return false;
}

bool AppDataFiles::StoreProtectedPassword(const QString&)
{
    AppLog::Log(NotOnThisPlatform.arg(QStringLiteral("the protected password")));
    return false;
}

// Runs the chooser to its end without suspending. An empty function given to SetFileChooser counts
// as no choice and yields the empty text.
QCoro::Task<QString> AppDataFiles::PickFileAsync()
{
    co_return m_chooser ? m_chooser() : QString();
}

} // namespace penmark::host
