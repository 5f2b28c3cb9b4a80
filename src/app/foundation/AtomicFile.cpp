#include "app/foundation/AtomicFile.h"

#include "platform/core/DataFolder.h"

#include <QFileInfo>
#include <QSaveFile>

namespace penmark {

bool AtomicFile::Write(const QString& path, const QByteArray& content, QString* error, const ChunkWriter& writer)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const bool existed = QFileInfo::exists(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // The temporary file is the open device: restrict it before the first byte.
    if (!existed)
        file.setPermissions(DataFolder::PrivateFile);
    const qint64 written = writer ? writer(file, content) : file.write(content);
    if (written != content.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit(); // discards the temporary file
        return fail(reason.isEmpty() ? QStringLiteral("incomplete write") : reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace penmark
