/*
 * The text and byte readers both go through the stream lookup, so its matching rule and its
 * logging hold for each of them. A lookup walks the whole tree below the root, demands a single
 * match and returns it as an opened file that the caller owns.
 */
#include "app/foundation/ResourceLoader.h"

#include "app/foundation/AppLog.h"
#include "platform/core/Error.h"

#include <QDirIterator>
#include <QFile>

namespace penmark {

namespace {

const QString NotFound = QStringLiteral("No embedded resource ends with \"%1\".");
const QString Ambiguous = QStringLiteral("More than one embedded resource ends with \"%1\":\n%2");
const QString OpenFailed = QStringLiteral("The embedded resource %1 cannot be opened.");
const QString LoadFailed = QStringLiteral("Could not load an embedded resource:");

void logFailure(const std::exception& failure)
{
    AppLog::Failure(LoadFailed, failure);
}

} // namespace

std::unique_ptr<QIODevice> ResourceLoader::GetEmbeddedResourceStream(const QString& root, const QString& fileName)
{
    try {
        QStringList matches;
        QDirIterator it(root.isEmpty() ? QStringLiteral(":/") : root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Only the end of the path counts, not a whole file name: "config.xml" matches both
            // ":/a/config.xml" and ":/b/MyConfig.xml", which is ambiguous, while "/config.xml"
            // matches just the first.
            if (path.endsWith(fileName, Qt::CaseInsensitive))
                matches.append(path);
        }
        if (matches.isEmpty())
            throw Error(NotFound.arg(fileName));
        if (matches.size() > 1) {
            // QDirIterator promises no order, so sorting keeps the message the same from run to
            // run.
            matches.sort();
            throw Error(Ambiguous.arg(fileName, matches.join(u'\n')));
        }
        auto file = std::make_unique<QFile>(matches.first());
        if (!file->open(QIODevice::ReadOnly))
            throw Error(OpenFailed.arg(matches.first()));
        return file;
    } catch (const std::exception& failure) {
        logFailure(failure);
        throw;
    }
}

QByteArray ResourceLoader::GetEmbeddedResourceBytes(const QString& root, const QString& fileName)
{
    // The temporary stream lives until this statement ends, so the file closes after the read.
    return GetEmbeddedResourceStream(root, fileName)->readAll();
}

QString ResourceLoader::GetEmbeddedResourceText(const QString& root, const QString& fileName)
{
    return QString::fromUtf8(GetEmbeddedResourceBytes(root, fileName));
}

} // namespace penmark
