#pragma once

#include "app/foundation/IAppLogger.h"
#include "app/foundation/LogBuffer.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <mutex>

namespace penmark {

// The application's logger: formats log lines, appends them to a small ring
// of rolling text files in the data folder, keeps the names of those files
// (oldest first, the last one is the current file) in an index file, and keeps
// a bounded copy of the lines written since the last Configure in memory.
//
// The file operations are left to a platform subclass (the host's FileStore).
// Every name the logger hands to them is a bare file name, which the subclass
// turns into a path with CombinePath. Because virtual calls do not reach a
// subclass from a base constructor, the subclass calls ConfigureDefaults() at
// the end of its own constructor.
//
// Levels: Log 1, Info 2, Warn 3, LogError 4; an entry is written when its level
// is at least MinimumLevel. Failures inside the logger are reported through
// AppLog as error entries; a failure while such a report is written goes to
// standard error, and failures while AppState::Logger() is not set are dropped.
class AppLogger : public IAppLogger
{
public:
    static constexpr int DefaultMaximumFileCount = 5;
    static constexpr int DefaultMaximumFileSizeKb = 100;
    static constexpr int DefaultMinimumLevel = 1;
    // A line carries texts from outside (the tag is a request's identifier,
    // messages and errors quote answers and files): each part is cut to these
    // lengths, in characters, so that no line grows with what it quotes. The
    // tag itself stays whole. An error line names the error's message once:
    // not again when the text already ends with it (AppLog::Failure).
    static constexpr qsizetype MaxLineTagLength = 256;
    static constexpr qsizetype MaxLineTextLength = 4096;

    ~AppLogger() override;

    QString Tag() const override;
    // A tag without a kind: lines show the tag alone.
    void SetTag(const QString& tag) override;
    // Lines show "[kind identifier]"; Tag() is the identifier.
    void SetRequestTag(const QString& kind, const QString& identifier) override;
    QString TagKind() const override;

    // The data folder combined with `name`.
    QString CombinePath(const QString& name) const;
    QString DataFolderPath() const { return m_dataFolder; }

    int MinimumLevel() const { return m_minimumLevel; }
    void SetMinimumLevel(int level) { m_minimumLevel = level; }
    int MaximumFileCount() const { return m_maximumFileCount; }
    int MaximumFileSizeKb() const { return m_maximumFileSizeKb; }
    QString BaseFileName() const { return m_baseFileName; }

    // The last name of the file list (empty when the list is empty).
    QString CurrentFileName() const;
    QString IndexFileName() const;

    void Log(const QString& text) override;
    void Info(const QString& text) override;
    void Warn(const QString& text) override;
    void LogError(const QString& text, const std::exception& error) override;

    QString ReadCurrentLog();
    // Every log file's name, a separator line and its content, newest file first.
    QString ReadAllLogs();
    QString ReadLog(const QString& name);
    const QStringList& LogFiles() const { return m_files; }

    // Deletes every listed log file and the index file; answers whether the
    // index file is gone. The list stays: the next entry recreates the
    // current file.
    bool DeleteAllLogs();

    // Sets the file ring up. Throws penmark::Error and changes nothing when the
    // file count or size is below 1, or the name is empty or contains ';'.
    // With a base name other than the current one the old ring is deleted
    // first. `clear` empties the file list before the index is loaded.
    void Configure(const QString& name, int maximumFileCount, int maximumFileSizeKb, int minimumLevel,
                   bool clear);

    QString BufferedText() const;
    void ClearBufferedText();

    // The storage operations of the platform; every name is a bare file name.
    // Size in KB rounded to the nearest whole number, negative when missing.
    virtual qint64 GetFileSizeKb(const QString& name) = 0;
    // A name derived from `baseName` for which no file exists.
    virtual QString GetFreeFileName(const QString& baseName) = 0;
    // True when the file is gone (also when it never existed).
    virtual bool DeleteFile(const QString& name) = 0;
    // The whole text; empty when missing or unreadable.
    virtual QString ReadText(const QString& name) = 0;
    // Replaces the file's content; must take LockObject().
    virtual bool WriteText(const QString& name, const QString& text) = 0;
    // Appends the text and the storage's line suffix; must take LockObject().
    virtual bool AppendText(const QString& name, const QString& text) = 0;

protected:
    // Data folder = DataFolder::Path().
    AppLogger();
    explicit AppLogger(QString dataFolder);

    // Configure with the default base name, 5 files, 100 KB, level 1, no clear.
    void ConfigureDefaults();

    void OpenFiles(bool clear);
    void WriteEntry(const QString& message, const std::exception* error);
    QString NewFileName();
    void RollOver();
    bool SaveIndex();
    bool LoadIndex(bool clear);

    // Held by the log methods around WriteEntry; re-entrant, so the storage
    // takes it again in AppendText and WriteText.
    std::recursive_mutex& LockObject() const { return m_lock; }

private:
    void write(int level, const QString& text, const std::exception* error);
    static void reportFailure(const QString& text, const std::exception& failure);

    QString m_tag;
    QString m_kind;
    std::atomic<int> m_minimumLevel = DefaultMinimumLevel;
    QString m_dataFolder;
    mutable std::recursive_mutex m_lock;
    LogBuffer m_buffer;
    QString m_baseFileName;
    QStringList m_files;
    int m_maximumFileCount = DefaultMaximumFileCount;
    int m_maximumFileSizeKb = DefaultMaximumFileSizeKb;
};

} // namespace penmark
