#include "platform/ui/MainThread.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace penmark::ui {

void MainThread::BeginInvokeOnMainThread(std::function<void()> action)
{
    if (!action || !QCoreApplication::instance())
        return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
}

bool MainThread::IsMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

QCoro::Task<void> MainThread::Delay(int milliseconds)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(std::max(0, milliseconds));
    co_await timer;
}

void MainThread::StartTimer(int intervalMs, std::function<bool()> callback, QObject* context)
{
    if (!callback)
        return;
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(std::max(0, intervalMs));
    QPointer<QObject> guard = context;
    const bool guarded = context != nullptr;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, guard, guarded, callback = std::move(callback)] {
        if ((guarded && !guard) || !callback()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace penmark::ui
