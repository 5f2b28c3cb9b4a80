/*
 * A mutex guards the flag, and Wait sleeps on the condition variable until Set raises it.
 */
#include "app/foundation/WaitEvent.h"

#include <chrono>

namespace penmark {

void WaitEvent::Set()
{
    {
        std::lock_guard guard(m_mutex);
        m_set = true;
    }
    m_changed.notify_all();
}

void WaitEvent::Reset()
{
    std::lock_guard guard(m_mutex);
    m_set = false;
}

bool WaitEvent::IsSet() const
{
    std::lock_guard guard(m_mutex);
    return m_set;
}

bool WaitEvent::Wait(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    if (timeoutMs < 0) {
        // The predicate is checked before sleeping, so an earlier Set returns at once and spurious
        // wakeups resume waiting.
        m_changed.wait(lock, [this] { return m_set; });
        return true;
    }
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_set; });
}

} // namespace penmark
