/*
 * Posts work to the application object's event loop and offers an awaitable delay.
 */
#include "platform/ui/MainThread.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QTimer>

namespace penmark::ui {

void MainThread::BeginInvokeOnMainThread(std::function<void()> action)
{
    // Without an application object the action is dropped.
    if (!action || !QCoreApplication::instance())
        return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
}

QCoro::Task<void> MainThread::Delay(int milliseconds)
{
    // Lives in the coroutine frame, so it survives the suspension.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(std::max(0, milliseconds));
    co_await timer;
}

} // namespace penmark::ui
