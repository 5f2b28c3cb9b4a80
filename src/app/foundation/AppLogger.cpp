/*
 * Turns log calls into lines and keeps them in a rolling set of files and in memory. The four log
 * methods meet in write, which filters by level and takes the lock; WriteEntry then builds the
 * line, appends it to the last file in m_files and to the buffer, and lets RollOver start a new
 * file when that one has grown too large. Configure has to run first, because it fills m_files
 * from the index or with a new name. Errors caught on the way go to reportFailure, which logs them
 * through AppLog and so may re-enter this logger on the same thread.
 */
#include "app/foundation/AppLogger.h"

#include "app/foundation/AppLog.h"
#include "deployment/FoundationTexts.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Error.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>

namespace penmark {

namespace {

const QString TimestampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
// %1 time, %2 message, %3 tag.
const QString LineFormat = QStringLiteral("%1 %2 [%3]");
// Between the message, the error's message and the error's detail.
const QString ErrorPartSeparator = QStringLiteral(" | ");
// Between a file's name and its content in ReadAllLogs.
const QString ReadAllSeparator = QStringLiteral("\n----------------\n");

const QString FileCountError = QStringLiteral("The number of log files must be at least 1.");
const QString FileSizeError = QStringLiteral("The size of a log file must be at least 1 KB.");
const QString NameMissingError = QStringLiteral("The log file name is missing.");
const QString NameSeparatorError = QStringLiteral("The log file name must not contain ';'.");

// These end in a colon because AppLog::Failure puts a space and the error's message after them.
const QString WriteFailed = QStringLiteral("Could not write a log entry:");
const QString RollOverFailed = QStringLiteral("Could not start a new log file:");
const QString SaveIndexFailed = QStringLiteral("Could not save the log index:");
const QString LoadIndexFailed = QStringLiteral("Could not load the log index:");
const QString OpenFilesFailed = QStringLiteral("Could not open the log files:");
const QString ReadAllFailed = QStringLiteral("Could not read the log files:");

// True while this thread reports a failure of the logger itself. Being per thread, it does not
// silence a report another thread makes at the same time.
thread_local bool t_reporting = false;

// The text cut to `limit` characters (never inside a surrogate pair), with a
// note of how much was cut.
QString clipped(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // A text of 5000 characters with a limit of 4096 keeps 4096 and notes 904 more. If the last
    // kept character is the first half of a surrogate pair, one less is kept and the note says
    // 905.
    qsizetype cut = limit;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("... (%1 more characters)").arg(text.size() - cut);
}

// The secondary detail of an error line: the nested error's message when the
// error wraps one, the HTTP status of an HTTP failure, else nothing.
QString errorDetail(const std::exception& error)
{
    // The pointer is null when the wrapper was made while no exception was being handled, and
    // rethrowing a null pointer is undefined. Rethrowing is how the message inside an
    // exception_ptr is reached.
    if (const auto* nested = dynamic_cast<const std::nested_exception*>(&error); nested && nested->nested_ptr()) {
        try {
            std::rethrow_exception(nested->nested_ptr());
        } catch (const std::exception& inner) {
            return ErrorText(inner);
        } catch (...) {
            return QString();
        }
    }
    if (const auto* http = dynamic_cast<const HttpError*>(&error))
        return QStringLiteral("HTTP status %1").arg(http->StatusCode());
    return QString();
}

} // namespace

AppLogger::AppLogger()
    : AppLogger(DataFolder::Path())
{
}

AppLogger::AppLogger(QString dataFolder)
    : m_dataFolder(std::move(dataFolder))
{
}

AppLogger::~AppLogger() = default;

void AppLogger::ConfigureDefaults()
{
    Configure(deployment::LogBaseName, DefaultMaximumFileCount, DefaultMaximumFileSizeKb, DefaultMinimumLevel, false);
}

QString AppLogger::Tag() const
{
    std::lock_guard guard(m_lock);
    return m_tag;
}

void AppLogger::SetTag(const QString& tag)
{
    std::lock_guard guard(m_lock);
    m_tag = tag;
    // Without this, the kind of an earlier request would stand in front of the new tag.
    m_kind.clear();
}

void AppLogger::SetRequestTag(const QString& kind, const QString& identifier)
{
    // Both parts change under one lock, so that no line pairs the new identifier with the old
    // kind.
    std::lock_guard guard(m_lock);
    m_tag = identifier;
    m_kind = kind;
}

QString AppLogger::TagKind() const
{
    std::lock_guard guard(m_lock);
    return m_kind;
}

QString AppLogger::CombinePath(const QString& name) const
{
    return QDir(m_dataFolder).filePath(name);
}

QString AppLogger::CurrentFileName() const
{
    return m_files.isEmpty() ? QString() : m_files.last();
}

QString AppLogger::IndexFileName() const
{
    return QString(deployment::LogIndexNameFormat).arg(m_baseFileName);
}

void AppLogger::Log(const QString& text)
{
    write(1, text, nullptr);
}

void AppLogger::Info(const QString& text)
{
    write(2, text, nullptr);
}

void AppLogger::Warn(const QString& text)
{
    write(3, text, nullptr);
}

void AppLogger::LogError(const QString& text, const std::exception& error)
{
    write(4, text, &error);
}

void AppLogger::write(int level, const QString& text, const std::exception* error)
{
    // The level is atomic, so dropped entries never wait for the lock. With a minimum of 3, Log
    // (1) and Info (2) end here, while Warn (3) and LogError (4) go on.
    if (m_minimumLevel > level)
        return;
    std::lock_guard guard(m_lock);
    WriteEntry(text, error);
}

void AppLogger::reportFailure(const QString& text, const std::exception& failure)
{
    // The report is itself a log entry and can fail in the same way. The second failure comes back
    // here and stops, where it would otherwise recurse without end.
    if (t_reporting)
        return;
    t_reporting = true;
    try {
        AppLog::Failure(text, failure);
    } catch (const std::exception& error) {
        // The logger cannot report its own failure: standard error is left.
        qWarning("%s %s", qUtf8Printable(text), qUtf8Printable(ErrorText(error)));
    }
    t_reporting = false;
}

void AppLogger::WriteEntry(const QString& message, const std::exception* error)
{
    try {
        const QString time = QLocale::c().toString(QDateTime::currentDateTime(), TimestampFormat);
        QString text = clipped(message, MaxLineTextLength);
        if (error) {
            // Each part once: a text that ends with the error's message
            // (AppLog::Failure) does not repeat it, and an error without a
            // detail adds none.
            const QString reason = ErrorText(*error);
            if (!reason.isEmpty() && !message.endsWith(reason))
                text += ErrorPartSeparator + clipped(reason, MaxLineTextLength);
            const QString detail = errorDetail(*error);
            if (!detail.isEmpty() && detail != reason)
                text += ErrorPartSeparator + clipped(detail, MaxLineTextLength);
        }
        // The space is added only when both parts are there: kind "job" and tag "17" give "job
        // 17", while an empty kind gives "17". The length limit applies to the joined text.
        const QString tag = clipped(m_kind.isEmpty() || m_tag.isEmpty() ? m_kind + m_tag : m_kind + u' ' + m_tag,
                                    MaxLineTagLength);
        // The three texts are filled in by one call, so a "%3" inside a message stays as it is.
        // Chained arg calls would replace it with the tag.
        const QString line = LineFormat.arg(time, text, tag);
        // The size is checked after the append, so the line that takes a file over the limit stays
        // in it and the next line opens the new one.
        AppendText(CurrentFileName(), line);
        m_buffer.Append(line);
        RollOver();
    } catch (const std::exception& failure) {
        reportFailure(WriteFailed, failure);
    }
}

QString AppLogger::NewFileName()
{
    return GetFreeFileName(m_baseFileName);
}

void AppLogger::RollOver()
{
    try {
        const qint64 size = GetFileSizeKb(CurrentFileName());
        // Sizes are rounded to whole KB, so with a limit of 100 the change comes at 101, from
        // about 100.5 KB. A missing file has a negative size and causes no change.
        if (size <= m_maximumFileSizeKb)
            return;
        // With a maximum of 5, the sixth file replaces the oldest. If the oldest cannot be
        // deleted, its name stays listed and the list grows by one; the next roll-over tries it
        // again. The maximum is at least 1, so first() is never called on an empty list.
        if (m_files.size() >= m_maximumFileCount && DeleteFile(m_files.first()))
            m_files.removeFirst();
        m_files.append(NewFileName());
        SaveIndex();
    } catch (const std::exception& failure) {
        reportFailure(RollOverFailed, failure);
    }
}

bool AppLogger::SaveIndex()
{
    try {
        return WriteText(IndexFileName(), m_files.join(deployment::LogIndexSeparator));
    } catch (const std::exception& failure) {
        reportFailure(SaveIndexFailed, failure);
        return false;
    }
}

bool AppLogger::LoadIndex(bool clear)
{
    try {
        // An index that holds names replaces the list in either case. Clearing matters when there
        // is none: the old names would otherwise stay in front of the new file that OpenFiles
        // adds.
        if (clear)
            m_files.clear();
        const QString text = ReadText(IndexFileName());
        if (text.isEmpty())
            return false;
        // Empty pieces (a stray trailing ';') are skipped: an empty current
        // name would send every later line nowhere.
        QStringList names = text.split(deployment::LogIndexSeparator, Qt::SkipEmptyParts);
        if (names.isEmpty())
            return false;
        m_files = std::move(names);
        return true;
    } catch (const std::exception& failure) {
        reportFailure(LoadIndexFailed, failure);
        return false;
    }
}

void AppLogger::OpenFiles(bool clear)
{
    try {
        if (!LoadIndex(clear)) {
            m_files.append(NewFileName());
            SaveIndex();
        }
    } catch (const std::exception& failure) {
        reportFailure(OpenFilesFailed, failure);
    }
}

QString AppLogger::ReadCurrentLog()
{
    return ReadText(CurrentFileName());
}

QString AppLogger::ReadAllLogs()
{
    try {
        QString text;
        // The list runs from oldest to newest, hence the walk from its end. A file that is gone
        // still shows its name, followed by empty text.
        for (qsizetype i = m_files.size() - 1; i >= 0; --i) {
            text += m_files.at(i) + ReadAllSeparator;
            text += ReadText(m_files.at(i));
        }
        return text;
    } catch (const std::exception& failure) {
        reportFailure(ReadAllFailed, failure);
        return QString();
    }
}

QString AppLogger::ReadLog(const QString& name)
{
    return ReadText(name);
}

bool AppLogger::DeleteAllLogs()
{
    for (const QString& name : std::as_const(m_files))
        DeleteFile(name);
    return DeleteFile(IndexFileName());
}

void AppLogger::Configure(const QString& name, int maximumFileCount, int maximumFileSizeKb, int minimumLevel,
                          bool clear)
{
    if (maximumFileCount < 1)
        throw Error(FileCountError);
    if (maximumFileSizeKb < 1)
        throw Error(FileSizeError);
    if (name.isEmpty())
        throw Error(NameMissingError);
    // File names are derived from this one and joined with the separator in the index, where "a;b"
    // would be read back as the two files "a" and "b".
    if (name.contains(deployment::LogIndexSeparator))
        throw Error(NameSeparatorError);

    // Worker threads may be logging meanwhile: hold them off while the ring changes.
    std::lock_guard guard(m_lock);
    // This must come before the new name is stored, because IndexFileName() builds the old index's
    // name from m_baseFileName. On the first call that name is empty and nothing is deleted, so
    // files from an earlier run can be taken up through their index.
    if (name != m_baseFileName && !m_baseFileName.isEmpty()) {
        for (const QString& file : std::as_const(m_files))
            DeleteFile(file);
        DeleteFile(IndexFileName());
        m_files.clear();
    }
    m_baseFileName = name;
    m_maximumFileCount = maximumFileCount;
    m_maximumFileSizeKb = maximumFileSizeKb;
    m_minimumLevel = minimumLevel;
    // Needs the new base name in place, both to find the index and to derive a first file name.
    OpenFiles(clear);
    // Replaced last, so failure entries written while the files were opened are not kept in it
    // either.
    m_buffer = LogBuffer();
}

QString AppLogger::BufferedText() const
{
    // WriteEntry appends to the buffer under this same lock, so the text is never read halfway
    // through an append.
    std::lock_guard guard(m_lock);
    return m_buffer.Text();
}

void AppLogger::ClearBufferedText()
{
    std::lock_guard guard(m_lock);
    m_buffer.Clear();
}

} // namespace penmark
