#pragma once

#include <QCoroTask>
#include <QObject>

#include <functional>

namespace penmark::ui {

// Running code on the main (GUI) thread, delays and repeating timers.
class MainThread
{
public:
    // Queues `action` to run on the main thread's event loop; safe to call
    // from any thread. It never runs inside this call.
    static void BeginInvokeOnMainThread(std::function<void()> action);
    static bool IsMainThread();

    // Completes after `milliseconds` without blocking the event loop.
    static QCoro::Task<void> Delay(int milliseconds);

    // Calls `callback` every `intervalMs` on the main thread for as long as it
    // answers true. With a `context`, the timer also stops when the context is
    // destroyed. Call from the main thread.
    static void StartTimer(int intervalMs, std::function<bool()> callback, QObject* context = nullptr);
};

} // namespace penmark::ui
