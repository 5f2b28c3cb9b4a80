#pragma once

#include <QString>

namespace penmark::host {

// The one penmark process of a data folder: an exclusive lock (flock) on a
// small file there, taken by a process that found no running penmark before
// anything else in the folder is opened (settings, database, logs) and held
// for the whole life of that process. Two processes started together do not
// both start, and no process starts beside a running one whose listener is
// gone. The kernel releases the lock when the process ends, however it
// ends: a crashed process leaves nothing stale. The file is made owner-only
// and stays in place; a link standing at its name is moved aside, never
// followed (OwnerOnly::OpenDescriptor).
class StartLock
{
public:
    // Opens the lock file, making it when it is missing; takes nothing yet.
    // Throws Error when the file cannot be made or opened.
    explicit StartLock(const QString& path);
    ~StartLock();
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;

    // Takes the lock when no other process holds it, without waiting. True
    // when this object holds it now (also when it held it before). The lock
    // taken is the one of the file that has the name now: one that was
    // removed or replaced meanwhile is opened anew.
    bool TryTake();
    bool Held() const { return m_held; }

    // Releases the lock now and closes the file (the destructor does it
    // otherwise); the object cannot take the lock again.
    void Release();

private:
    bool reopen();

    QString m_path;
    int m_descriptor = -1;
    bool m_held = false;
};

} // namespace penmark::host
