#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace penmark {

// Saving an exported document where the user finds it: the export folder
// ("Penmark exports" under the user's documents folder, or the folder a test
// sets). Names from the service never leave that folder.
class DocumentExport
{
public:
    static QString Folder();
    // Replaces the folder (tests); nullopt restores the default.
    static void SetFolderOverride(std::optional<QString> folder);

    // The file name to save `serviceName` under: its last path part, without
    // characters that are unsafe in a file name, ending in ".pdf". Throws
    // penmark::Error when nothing usable is left.
    static QString SafeFileName(const QString& serviceName);

    // Writes `bytes` (which must be a PDF document) to the export folder
    // under SafeFileName(serviceName), replacing a file of that name only
    // once the whole document is written; answers the file's path. Throws
    // penmark::Error when the bytes are not a PDF document or the file
    // cannot be written (nothing is left behind then).
    static QString Save(const QString& serviceName, const QByteArray& bytes);
};

} // namespace penmark
