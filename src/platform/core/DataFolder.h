#pragma once

#include "platform/core/OwnerOnly.h"

#include <QFileDevice>
#include <QString>

#include <optional>

namespace penmark {

// The user's data folder (settings, database, logs, the host's own small
// files) and the rule that keeps file names handed in from outside
// (requests, services) inside a folder.
class DataFolder
{
public:
    // The environment variable that overrides the folder (tests always set it).
    static constexpr char Variable[] = "PENMARK_DATA_DIR";

    // Files the application writes are readable by the user only.
    static constexpr QFileDevice::Permissions PrivateFile = OwnerOnly::FileMode;

    // PENMARK_DATA_DIR when set, else the platform's application-data folder
    // (QStandardPaths::AppDataLocation, which depends on the application name
    // set at start-up). An absolute, clean path; nothing is created.
    static QString Path();

    // Creates the folder when it is missing (mode 0700, and so is every
    // missing parent), takes group and other rights off it when it exists
    // with them, and returns its path. Throws Error when it cannot.
    static QString EnsureExists();

    // Takes group and other rights off everything inside the data folder
    // (OwnerOnly::TightenTree): what an earlier start, an earlier version or
    // a hand left open. Answers the paths that stay open. The host calls it
    // at start, once it knows that it is the one process to run.
    static QStringList TightenContents();

    // A file path inside the data folder.
    static QString File(const QString& name);

    // Makes `folder` (and its parents) exist; every level it creates is
    // private to the user (OwnerOnly::MakeFolder). False when it cannot be created.
    static bool Ensure(const QString& folder);

    // The absolute path of `name` inside `folder`, or nothing when the name
    // would leave it. A relative name may contain sub-folders; an absolute
    // name is taken only when it already lies inside the folder (so a path
    // this function returned can be handed back). Refused: an empty name, a
    // NUL character, any ".." step, and every path that does not end up
    // strictly below the folder. Symbolic links are not followed here.
    static std::optional<QString> Resolve(const QString& folder, const QString& name);
};

} // namespace penmark
