#pragma once

#include "app/foundation/AppLogger.h"

namespace penmark::host {

// The desktop logger: the application logger's storage on files in the data
// folder. Every operation catches its own failures and answers false, -1 or
// empty text; nothing is logged here, since the logger is the caller. New
// files are readable by the user only. A link standing at a file's name is
// never followed: it reads as no file, and writing moves it aside (OwnerOnly).
class FileStore final : public AppLogger
{
public:
    // Uses DataFolder::Path() and the default file ring.
    FileStore();
    // Uses `dataFolder` and the default file ring.
    explicit FileStore(const QString& dataFolder);

    qint64 GetFileSizeKb(const QString& name) override;
    QString GetFreeFileName(const QString& baseName) override;
    bool DeleteFile(const QString& name) override;
    QString ReadText(const QString& name) override;
    bool WriteText(const QString& name, const QString& text) override;
    bool AppendText(const QString& name, const QString& text) override;

    // Ends every appended text.
    static const QString LineSuffix;
};

} // namespace penmark::host
