#include "host/WindowPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace penmark::host {

namespace {

QMargins reportedFrame(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QRect availableArea(const QWidget& window)
{
    const QScreen* screen = window.screen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

QRect WindowPlacement::ContentGeometry(const QRect& available, const QMargins& frame)
{
    if (available.isEmpty())
        return QRect(QPoint(), DefaultSize);
    // A screen too narrow for the usual window is a phone's: the window takes all of it.
    QRect outer = available;
    if (available.width() >= DefaultSize.width()) {
        const QSize size = DefaultSize.grownBy(frame).boundedTo(available.size());
        const QPoint centred((available.width() - size.width()) / 2, (available.height() - size.height()) / 2);
        outer = QRect(available.topLeft() + centred, size);
    }
    return outer.marginsRemoved(frame);
}

WindowPlacement::WindowPlacement(QWidget& window, Placed placed, FrameOf frameOf)
    : QObject(&window), window(window), placed(std::move(placed)), frameOf(std::move(frameOf))
{
    if (!this->frameOf)
        this->frameOf = reportedFrame;
}

void WindowPlacement::Show(QWidget& window, Placed placed, FrameOf frameOf)
{
    auto* placement = new WindowPlacement(window, std::move(placed), std::move(frameOf));
    // Made now, the window knows its frame where the window system tells it
    // before the window is shown.
    window.winId();
    placement->place(placement->frameOf(window));
    // The window manager frames the window before it is exposed; the content
    // need not move for that, so the widget may hear of it by no event.
    if (QWindow* handle = window.windowHandle())
        handle->installEventFilter(placement);
    window.show();
}

void WindowPlacement::place(const QMargins& frame)
{
    placedWith = frame;
    window.setGeometry(ContentGeometry(availableArea(window), frame));
    if (placed)
        placed(window.size());
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == window.windowHandle() && (type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize)) {
        if (const QMargins frame = frameOf(window); frame != placedWith) {
            watched->removeEventFilter(this);
            place(frame);
            deleteLater();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace penmark::host
