#pragma once

#include <QtGlobal>

#include <coroutine>
#include <deque>

namespace penmark {

// A first-in-first-out gate for coroutines on one thread: `co_await
// gate.Enter()` completes once every caller that entered before has left,
// and yields the Pass that holds the gate until it is destroyed. The next
// caller resumes from the event loop, never from inside the leaving one.
class RequestGate
{
public:
    class Pass
    {
    public:
        Pass(Pass&& other) noexcept;
        Pass& operator=(Pass&&) = delete;
        Pass(const Pass&) = delete;
        ~Pass();

    private:
        friend class RequestGate;
        explicit Pass(RequestGate* gate)
            : m_gate(gate)
        {
        }
        RequestGate* m_gate;
    };

    class Entry
    {
    public:
        bool await_ready();
        void await_suspend(std::coroutine_handle<> waiter);
        Pass await_resume() { return Pass(m_gate); }

    private:
        friend class RequestGate;
        explicit Entry(RequestGate* gate)
            : m_gate(gate)
        {
        }
        RequestGate* m_gate;
    };

    Entry Enter() { return Entry(this); }
    // Whether someone holds the gate, and how many wait behind.
    bool IsHeld() const { return m_held; }
    qsizetype WaitingCount() const { return qsizetype(m_waiting.size()); }

private:
    void release();

    bool m_held = false;
    std::deque<std::coroutine_handle<>> m_waiting;
};

} // namespace penmark
