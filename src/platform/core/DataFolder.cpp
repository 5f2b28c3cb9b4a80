/*
 * Finds the data folder and decides which names may be used inside it. EnsureExists,
 * TightenContents and File start from Path, which reads the environment on each call, so a changed
 * variable takes effect at once. EnsureExists creates and tightens the folder itself. Resolve
 * compares path text alone and does not need the folder to exist.
 */
#include "platform/core/DataFolder.h"

#include "platform/core/Error.h"
#include "platform/core/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace penmark {

QString DataFolder::Path()
{
    QString path = qEnvironmentVariable(Variable);
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Stays empty so that EnsureExists and TightenContents can tell that no folder is known.
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString DataFolder::EnsureExists()
{
    const QString path = Path();
    if (path.isEmpty())
        throw Error(QStringLiteral("No data folder is known for this user."));
    const QFileInfo info(path);
    if (info.exists() && !info.isDir())
        throw Error(QStringLiteral("The data folder %1 is not a folder.").arg(path));
    if (!Ensure(path))
        throw Error(QStringLiteral("The data folder %1 cannot be created.").arg(path));
    // A folder made by an earlier version or by hand may be open to others.
    if (!OwnerOnly::Tighten(path))
        throw Error(QStringLiteral("The data folder %1 cannot be made private.").arg(path));
    return path;
}

QStringList DataFolder::TightenContents()
{
    const QString path = Path();
    return path.isEmpty() ? QStringList() : OwnerOnly::TightenTree(path);
}

QString DataFolder::File(const QString& name)
{
    return QDir(Path()).filePath(name);
}

bool DataFolder::Ensure(const QString& folder)
{
    return OwnerOnly::MakeFolder(folder);
}

std::optional<QString> DataFolder::Resolve(const QString& folder, const QString& name)
{
    if (name.isEmpty() || folder.isEmpty() || name.contains(QChar(u'\0')))
        return std::nullopt;
    const QStringList steps = name.split(u'/');
    // Whole steps are compared: "a/../b" is refused although it would stay inside, while "a..b"
    // passes.
    for (const QString& step : steps) {
        if (step == QLatin1String(".."))
            return std::nullopt;
    }
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString full = QDir::isAbsolutePath(name) ? QDir::cleanPath(name)
                                                    : QDir::cleanPath(root + u'/' + name);
    // The closing slash keeps a sibling out: with root /data/app, the path /data/app2/x does not
    // start with /data/app/. When the root is / itself, the size test below refuses the name "/".
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    if (!full.startsWith(prefix) || full.size() <= prefix.size())
        return std::nullopt;
    return full;
}

} // namespace penmark
