/*
 * Settles where the application's files lie and confines names to a folder. Path picks the folder
 * and has Ensure create it; Resolve works on path text alone, so it neither creates nor checks a
 * file.
 */
#include "app/foundation/DataFolder.h"

#include "deployment/FoundationTexts.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace penmark {

QString DataFolder::Path()
{
    QString path = qEnvironmentVariable(deployment::DataDirVariable);
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    path = QDir::cleanPath(QDir(path).absolutePath());
    Ensure(path);
    return path;
}

bool DataFolder::Ensure(const QString& folder)
{
    QDir dir(folder);
    if (dir.exists())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

std::optional<QString> DataFolder::Resolve(const QString& folder, const QString& name)
{
    if (name.isEmpty() || folder.isEmpty() || name.contains(QChar(u'\0')))
        return std::nullopt;
    // Steps are checked before cleanPath runs, since cleaning would fold ".." away: "a/../b" is
    // refused although it would end up as "b".
    const QStringList steps = name.split(u'/');
    for (const QString& step : steps) {
        if (step == QLatin1String(".."))
            return std::nullopt;
    }
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString full = QDir::isAbsolutePath(name) ? QDir::cleanPath(name)
                                                    : QDir::cleanPath(root + u'/' + name);
    // The closing slash keeps siblings out: with root "/data/app", "/data/app2/x" does not start
    // with "/data/app/".
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    if (!full.startsWith(prefix) || full.size() <= prefix.size())
        return std::nullopt;
    return full;
}

} // namespace penmark
