#pragma once

#include "app/foundation/AppLogger.h"
#include "host/FileStore.h"

#include <QList>
#include <QString>

namespace penmark::bench {

// The application's logger during a road: the desktop logger's file ring in
// the road's data folder, as the application writes it, which also keeps
// every entry with the time it was written (RoadNowNs), so that the entries
// the road writes anyway mark where one step ends and the next begins.
class StampedLogger : public AppLogger
{
public:
    struct Entry
    {
        qint64 Ns = 0;
        QString Text;
    };

    explicit StampedLogger(const QString& dataFolder);

    void Log(const QString& text) override;
    void Info(const QString& text) override;
    void Warn(const QString& text) override;
    void LogError(const QString& text, const std::exception& error) override;

    const QList<Entry>& Entries() const { return entries; }
    void Clear() { entries.clear(); }

    // The file operations go to the desktop logger's storage.
    qint64 GetFileSizeKb(const QString& name) override { return files.GetFileSizeKb(name); }
    QString GetFreeFileName(const QString& baseName) override { return files.GetFreeFileName(baseName); }
    bool DeleteFile(const QString& name) override { return files.DeleteFile(name); }
    QString ReadText(const QString& name) override { return files.ReadText(name); }
    bool WriteText(const QString& name, const QString& text) override;
    bool AppendText(const QString& name, const QString& text) override;

private:
    void stamp(const QString& text);

    host::FileStore files;
    QList<Entry> entries;
};

} // namespace penmark::bench
