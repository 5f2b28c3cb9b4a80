#pragma once

#include <condition_variable>
#include <mutex>

namespace penmark {

// A process-wide wait event with manual reset: Set releases every waiter and
// stays set until Reset.
class WaitEvent
{
public:
    void Set();
    void Reset();
    bool IsSet() const;
    // Waits until set; a negative timeout waits without limit. Answers
    // whether the event is set.
    bool Wait(int timeoutMs = -1);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set = false;
};

} // namespace penmark
