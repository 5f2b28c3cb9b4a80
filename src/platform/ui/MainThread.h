#pragma once

#include <QCoroTask>

#include <functional>

namespace penmark::ui {

// Running code on the main (GUI) thread, and delays.
class MainThread
{
public:
    // Queues `action` to run on the main thread's event loop; safe to call
    // from any thread. It never runs inside this call.
    static void BeginInvokeOnMainThread(std::function<void()> action);

    // Completes after `milliseconds` without blocking the event loop.
    static QCoro::Task<void> Delay(int milliseconds);
};

} // namespace penmark::ui
