#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

namespace penmark {

// Replaces a file's whole content so that readers see either the old or the
// new content, never a mix: the bytes go to a temporary file beside the
// target, which is renamed over it only after every byte was written. The
// file is readable by the user only (OwnerOnly).
class AtomicFile
{
public:
    // Writes `data` to `device` and answers the number of bytes written, or
    // -1. The default writes everything at once; tests pass a writer that
    // fails part-way.
    using ChunkWriter = std::function<qint64(QIODevice& device, const QByteArray& data)>;

    // True when the file now holds `content`; false (the old file untouched,
    // no temporary file left) on any failure. `error` receives the reason.
    static bool Write(const QString& path, const QByteArray& content, QString* error = nullptr,
                      const ChunkWriter& writer = {});
};

} // namespace penmark
