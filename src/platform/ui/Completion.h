#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace penmark::ui {

// A one-shot result that one coroutine awaits and another party supplies
// later (the answer to an alert, the end of a dialog). Copies share one
// state: the waiter keeps one copy, the answering side another.
//
// The waiter is resumed from the event loop, never from inside SetResult, so
// the answering side (a dialog's signal handler, a test) has returned before
// the waiter continues. Only the first result counts; later ones are ignored.
// Only one coroutine may await a Completion.
template<typename T>
class Completion
{
public:
    Completion()
        : state(std::make_shared<State>())
    {
    }

    bool IsCompleted() const { return state->value.has_value(); }

    void SetResult(T value)
    {
        if (state->value)
            return;
        state->value = std::move(value);
        if (auto waiter = std::exchange(state->waiter, {})) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        }
    }

    bool await_ready() const noexcept { return state->value.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) { state->waiter = waiter; }
    T await_resume() { return *state->value; }

private:
    struct State
    {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<State> state;
};

} // namespace penmark::ui
