/*
 * Settles where the user's files live and creates that folder on demand. Path works out the
 * location afresh on each call and touches nothing on disk, File builds on it and creates nothing
 * either, so EnsureExists must have run before something is written there.
 */
#include "host/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace penmark::host {

namespace {
constexpr const char* dataDirVariable = "PENMARK_DATA_DIR";
}

QString DataFolder::Path()
{
    const QString fromEnvironment = qEnvironmentVariable(dataDirVariable);
    const QString path = fromEnvironment.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        : fromEnvironment;
    if (path.isEmpty())
        return path;
    // A relative value is taken from the current working directory. Cleaning also drops a trailing
    // slash: for "/a/b/" the parent taken in EnsureExists would be "/a/b" itself, which mkpath
    // would then create with the default mode.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString DataFolder::EnsureExists()
{
    const QString path = Path();
    if (path.isEmpty())
        throw Error(QStringLiteral("No data folder is known for this user."));
    QFileInfo info(path);
    if (info.exists() && !info.isDir())
        throw Error(QStringLiteral("The data folder %1 is not a folder.").arg(path));
    if (!info.exists()) {
        const QString parent = QFileInfo(path).path();
        if (!QDir().mkpath(parent))
            throw Error(QStringLiteral("The data folder %1 cannot be created.").arg(path));
        const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        // A concurrent start may have created it meanwhile: that is fine.
        if (!QDir().mkdir(path, ownerOnly) && !QFileInfo(path).isDir())
            throw Error(QStringLiteral("The data folder %1 cannot be created.").arg(path));
    }
    return path;
}

QString DataFolder::File(const QString& name)
{
    return QDir(Path()).filePath(name);
}

} // namespace penmark::host
