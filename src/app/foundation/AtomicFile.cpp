/*
 * Writes through a QSaveFile opened by OwnerOnly and commits only when the written count equals
 * the content size; both kinds of failure, throwing aside, fill the optional error text and answer
 * false.
 */
#include "app/foundation/AtomicFile.h"

#include "platform/core/OwnerOnly.h"

#include <QSaveFile>

namespace penmark {

bool AtomicFile::Write(const QString& path, const QByteArray& content, QString* error, const ChunkWriter& writer)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    QSaveFile file(path);
    if (!OwnerOnly::Open(file, QIODevice::WriteOnly))
        return fail(file.errorString());
    const qint64 written = writer ? writer(file, content) : file.write(content);
    if (written != content.size()) {
        // Read before the cancel and commit below, which could replace it.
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
