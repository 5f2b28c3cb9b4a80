#include "app/services/RequestGate.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace penmark {

RequestGate::Pass::Pass(Pass&& other) noexcept
    : m_gate(other.m_gate)
{
    other.m_gate = nullptr;
}

RequestGate::Pass::~Pass()
{
    if (m_gate)
        m_gate->release();
}

bool RequestGate::Entry::await_ready()
{
    if (m_gate->m_held)
        return false;
    m_gate->m_held = true;
    return true;
}

void RequestGate::Entry::await_suspend(std::coroutine_handle<> waiter)
{
    m_gate->m_waiting.push_back(waiter);
}

void RequestGate::release()
{
    if (m_waiting.empty()) {
        m_held = false;
        return;
    }
    // The gate passes straight to the next caller (it stays held), which
    // resumes on the next turn of the event loop.
    const std::coroutine_handle<> next = m_waiting.front();
    m_waiting.pop_front();
    QMetaObject::invokeMethod(QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
}

} // namespace penmark
