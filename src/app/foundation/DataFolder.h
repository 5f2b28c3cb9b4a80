#pragma once

#include <QFileDevice>
#include <QString>

#include <optional>

namespace penmark {

// The application's per-user data folder and the rule that keeps file names
// handed in from outside (requests, services) inside a folder.
class DataFolder
{
public:
    // Files the application writes are readable by the user only.
    static constexpr QFileDevice::Permissions PrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

    // PENMARK_DATA_DIR when set, else the platform's application-data folder;
    // created (readable by the user only) when missing. An absolute path
    // without a trailing separator.
    static QString Path();

    // The absolute path of `name` inside `folder`, or nothing when the name
    // would leave it. A relative name may contain sub-folders; an absolute
    // name is taken only when it already lies inside the folder (so a path
    // this function returned can be handed back). Refused: an empty name, a
    // NUL character, any ".." step, and every path that does not end up
    // strictly below the folder. Symbolic links are not followed here.
    static std::optional<QString> Resolve(const QString& folder, const QString& name);

    // Makes `folder` (and its parents) exist; new folders are private to the user.
    static bool Ensure(const QString& folder);
};

} // namespace penmark
