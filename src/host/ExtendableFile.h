#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace penmark::host {

// A stored file opened for reading by AppDataFiles::OpenToExtend, which can
// write itself, extended at its end, to a new file that replaces the old one.
//
// It notes what the file was when it was opened (size, modification and
// change times), and the copy is refused when the file has changed since:
// the appended bytes are only right for the content they were made for.
// The file is read through its descriptor, never mapped, so a file that
// another program shortens meanwhile makes a read fail rather than the
// process crash.
class ExtendableFile : public QFile
{
public:
    explicit ExtendableFile(const QString& path);

    // Opens the file read-only and notes its state. False when it cannot be
    // opened or is no regular file.
    bool OpenForReading();

    // The file's size when it was opened.
    qint64 OpenedSize() const { return qint64(m_opened.st_size); }
    // True when the open file is still as it was opened.
    bool Unchanged() const;

    // Replaces `target` (a file in a folder that exists) atomically by this
    // file's content as it was opened, followed by `appended`: the content
    // is copied in the kernel (copy_file_range, which shares the blocks
    // where the file system can), the appended bytes are written after it,
    // the new file is flushed to disk and renamed over `target`. True when
    // written. False when not, the file's change since it was opened or
    // while it was copied included; then the old file is untouched, no
    // temporary file is left and `error` says why. Nothing of the file is
    // read into the process: a caller that knows the content (it compared
    // the file with it) has the new content as that content plus `appended`.
    bool WriteExtended(const QString& target, const QByteArray& appended, QString* error = nullptr);

private:
    struct stat m_opened{};
};

} // namespace penmark::host
