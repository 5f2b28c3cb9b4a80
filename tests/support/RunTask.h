#pragma once

#include <QCoroTask>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace penmark::test {

namespace detail {
template<typename T>
QCoro::Task<void> capture(QCoro::Task<T> task, std::optional<T>& value, std::exception_ptr& error, bool& done)
{
    try {
        value.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
}

inline QCoro::Task<void> capture(QCoro::Task<void> task, std::exception_ptr& error, bool& done)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
}

inline void spin(const bool& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done) {
        if (deadline.hasExpired())
            throw std::runtime_error("RunTask: the coroutine did not finish in time");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
}
} // namespace detail

// The time-outs below are guards against a test that hangs: a passing test
// never waits for them, so they are long enough for a loaded machine.
constexpr int TaskGuardMs = 60000;
constexpr int WaitGuardMs = 30000;

// Runs a coroutine to completion inside a test, processing Qt events meanwhile.
// Returns its value or rethrows its error; fails after timeoutMs.
template<typename T>
T RunTask(QCoro::Task<T> task, int timeoutMs = TaskGuardMs)
{
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    auto runner = detail::capture(std::move(task), value, error, done);
    detail::spin(done, timeoutMs);
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}

inline void RunTask(QCoro::Task<void> task, int timeoutMs = TaskGuardMs)
{
    std::exception_ptr error;
    bool done = false;
    auto runner = detail::capture(std::move(task), error, done);
    detail::spin(done, timeoutMs);
    if (error)
        std::rethrow_exception(error);
}

// Processes events until `condition` holds or timeoutMs passes; returns the condition.
template<typename Condition>
bool WaitUntil(Condition condition, int timeoutMs = WaitGuardMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Processes events until every step posted to the event loop before this
// call has run (posted steps run in the order they were posted); false when
// that takes longer than timeoutMs. What a call posted for later is over
// when this returns, without a guess at how long it takes.
inline bool RunPostedSteps(int timeoutMs = WaitGuardMs)
{
    auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    return WaitUntil([reached] { return *reached; }, timeoutMs);
}

} // namespace penmark::test
