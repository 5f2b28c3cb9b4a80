#pragma once

#include <QString>

namespace penmark::host {

// Serialises the start of penmark processes on one data folder: an exclusive
// lock (flock) on a small file there, taken before a process looks for a
// running one and held until it listens itself, so that two processes
// started together do not both listen. The kernel releases the lock when the
// process ends, however it ends: a crashed start leaves nothing stale. The
// file is made owner-only and stays in place.
class StartLock
{
public:
    // Waits up to `timeoutMs` for the lock. Throws Error when the file cannot
    // be opened or another start keeps the lock for longer.
    explicit StartLock(const QString& path, int timeoutMs = 10000);
    ~StartLock();
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;

    // Releases the lock now (the destructor does it otherwise).
    void Release();

private:
    int m_descriptor = -1;
};

} // namespace penmark::host
