#pragma once

#include <QFileDevice>
#include <QIODevice>
#include <QString>
#include <QStringList>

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
    // existing one is tightened. False when either fails.
    static bool MakeFile(const QString& path);

    // Opens `file` (a QFile or a QSaveFile) with `mode`. A file it creates is
    // 0600 from the start; an existing file, or the temporary file of a
    // QSaveFile, is tightened before the first byte is written. False (and
    // the file closed) when opening or tightening fails.
    static bool Open(QFileDevice& file, QIODevice::OpenMode mode);
};

} // namespace penmark
