#pragma once

#include <QFileDevice>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>

namespace penmark {

// Every file and folder the application makes is the user's alone: files are
// created 0600 and folders 0700, whatever the process's file-creation mask.
// This is the one place that says so; everything that creates a file or a
// folder in the data folder goes through it.
class OwnerOnly
{
public:
    // Read and write for the owner; nothing for group and others.
    static constexpr QFileDevice::Permissions FileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Read, write and enter for the owner; nothing for group and others.
    static constexpr QFileDevice::Permissions FolderMode = FileMode | QFileDevice::ExeOwner;

    // Sets the process's file-creation mask to 077, so that what the process
    // or a library it uses creates without naming a mode is private too.
    // The host calls it first thing.
    static void RestrictProcess();

    // Makes `folder` exist. Every level this call creates (the folder and any
    // missing parent) is created 0700 at once; a level that exists already
    // is left as it is. False when the folder cannot be made; true also when
    // a concurrent process made it meanwhile.
    static bool MakeFolder(const QString& folder);

    // Takes every group and other right off an existing file or folder.
    // True when none is left; false when the path is missing or cannot be changed.
    static bool Tighten(const QString& path);

    // Takes every group and other right off everything below `folder`: its
    // files and folders at every depth. Symbolic links are neither changed
    // nor followed, so nothing outside the folder is touched. Answers the
    // paths that could not be changed (empty when all is private now).
    static QStringList TightenTree(const QString& folder);

    // Makes `path` exist as a file without touching its content: a missing
    // file is created empty with mode 0600 (its folder must exist); an
    // existing one is tightened. A link at `path` is never followed, and
    // nothing else than a regular file is taken: it is moved aside
    // (MoveAside) and a fresh file made. False when that fails.
    static bool MakeFile(const QString& path);

    // Opens `file` (a QFile or a QSaveFile) with `mode`. A file it creates is
    // 0600 from the start; an existing file, or the temporary file of a
    // QSaveFile, is tightened before the first byte is written. To write, a
    // link at the file's name is never followed (Qt's own files follow it):
    // it is moved aside first, and a QFile opens only a regular file, without
    // waiting (OpenDescriptor). False (and the file closed) when opening or
    // tightening fails.
    static bool Open(QFileDevice& file, QIODevice::OpenMode mode);

    // Opens `path` with the open(2) `flags` (O_CLOEXEC added) as a file of
    // the application's own: the open follows no link and never waits, and
    // only a regular file is kept open; a link, a FIFO, a socket or a device
    // at `path` is moved aside (MoveAside) and the open tried again. With
    // O_CREAT a missing file is made 0600; group and other rights are taken
    // off what was opened. Answers the descriptor, or -1.
    static int OpenDescriptor(const QString& path, int flags);

    // Whatever stands where the application keeps a file of its own and is
    // no regular file or folder (a symbolic link, a FIFO, a socket, a
    // device) is never read or written through: it is renamed beside it (a
    // link itself, never what it points to), to its name followed by
    // ".link-" (a link) or ".bad-" (anything else) and the UTC time of the
    // move (yyyyMMddTHHmmsszzzZ), and the move is reported. Answers the new
    // path; empty when a regular file, a folder or nothing stands at `path`,
    // or it cannot be moved.
    static QString MoveAside(const QString& path);

    // Hears of every move aside (`path`, and the new path `aside`); may be
    // called on any thread. Without one, a warning goes to standard error.
    // The application sets one once its log exists.
    using LinkReporter = std::function<void(const QString& path, const QString& aside)>;
    static void SetLinkReporter(LinkReporter reporter);
};

} // namespace penmark
