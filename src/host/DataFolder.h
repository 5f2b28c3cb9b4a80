#pragma once

#include "platform/core/Error.h"

#include <QString>

namespace penmark::host {

// The folder that holds the user's settings, database, logs and the host's
// own small files: PENMARK_DATA_DIR when set, otherwise the application-data
// location of the current user (QStandardPaths::AppDataLocation, which
// depends on the application name set at start-up).
class DataFolder
{
public:
    // The folder's absolute path; nothing is created.
    static QString Path();

    // Creates the folder when it is missing (readable by the owner only, mode
    // 0700; missing parents get the default mode) and returns its path.
    // Throws Error when it cannot be created.
    static QString EnsureExists();

    // A file path inside the folder.
    static QString File(const QString& name);
};

} // namespace penmark::host
