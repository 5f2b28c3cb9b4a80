#include "app/pages/lists/DocumentExport.h"

#include "platform/core/Error.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace penmark {

namespace {

const QString folderName = QStringLiteral("Penmark exports");
const QString pdfSuffix = QStringLiteral(".pdf");
const QByteArray pdfMagic = QByteArrayLiteral("%PDF-");
// Longest file name most file systems take, with room for the suffix.
constexpr int longestBaseName = 200;

std::optional<QString>& folderOverride()
{
    static std::optional<QString> folder;
    return folder;
}

} // namespace

QString DocumentExport::Folder()
{
    if (folderOverride())
        return *folderOverride();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(folderName);
}

void DocumentExport::SetFolderOverride(std::optional<QString> folder)
{
    folderOverride() = std::move(folder);
}

QString DocumentExport::SafeFileName(const QString& serviceName)
{
    // The last part of a path in either separator style.
    QString name = serviceName.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    // No control characters, nothing a shell or another system reads specially.
    static const QRegularExpression unsafe(QStringLiteral("[\\x00-\\x1f\\x7f<>:\"|?*]"));
    name.remove(unsafe);
    name = name.trimmed();
    if (name.endsWith(pdfSuffix, Qt::CaseInsensitive))
        name.chop(pdfSuffix.size());
    // Leading dots would hide the file or name a folder ("..").
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.left(longestBaseName).trimmed();
    if (name.isEmpty())
        throw Error(QStringLiteral("The document has no usable file name."));
    return name + pdfSuffix;
}

QString DocumentExport::Save(const QString& serviceName, const QByteArray& bytes)
{
    if (!bytes.startsWith(pdfMagic))
        throw Error(QStringLiteral("The service did not send a PDF document."));
    const QString fileName = SafeFileName(serviceName);
    const QString folder = Folder();
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("The export folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder)));
    const QString path = QDir(folder).filePath(fileName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("The document could not be saved as %1: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    return path;
}

} // namespace penmark
