#include "host/FirstPaintProbe.h"

#include "host/HostTrace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace penmark::host {

namespace {
bool exitAfterPaint()
{
    return !qEnvironmentVariableIsEmpty(FirstPaintProbe::ExitVariable);
}
} // namespace

void FirstPaintProbe::Watch(QWidget& window)
{
    if (!HostTrace::Enabled() && !exitAfterPaint())
        return;
    // The window itself may get no paint event when its page covers it.
    QCoreApplication::instance()->installEventFilter(new FirstPaintProbe(window));
}

FirstPaintProbe::FirstPaintProbe(QWidget& window)
    : QObject(&window), m_window(&window)
{
}

bool FirstPaintProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != m_window)
        return false;
    QCoreApplication::instance()->removeEventFilter(this);
    // The window's children paint and the whole is flushed in this same
    // pass; what is queued now runs once it is on screen.
    QTimer::singleShot(0, this, [] {
        HostTrace::Write(QStringLiteral("painted"));
        if (exitAfterPaint()) {
            std::fflush(nullptr);
            std::_Exit(0);
        }
    });
    return false;
}

} // namespace penmark::host
