#include "platform/ui/ScreenFit.h"

#include <QEvent>
#include <QLayout>
#include <QScopedValueRollback>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace penmark::ui {

namespace {

// The geometry (frame excluded) that keeps a window of `wanted` geometry and
// `minimum` size inside `room` (the available area less the frame): no larger
// than the room, moved only as far as needed. A window that cannot shrink
// enough keeps its top-left corner, with its title bar, on the screen.
QRect fitted(const QRect& wanted, const QSize& minimum, const QRect& room)
{
    const QSize size = wanted.size().boundedTo(room.size()).expandedTo(minimum);
    const int x = std::max(room.left(), std::min(wanted.x(), room.left() + room.width() - size.width()));
    const int y = std::max(room.top(), std::min(wanted.y(), room.top() + room.height() - size.height()));
    return QRect(QPoint(x, y), size);
}

// The size a window asks for, for a given room: its size hint, as wide as the
// room allows and as high as its content then needs.
QSize asked(const QWidget* window, const QSize& room)
{
    QSize size = window->sizeHint().boundedTo(room);
    if (const QLayout* layout = window->layout(); layout && layout->hasHeightForWidth())
        size.setHeight(std::min(layout->totalHeightForWidth(size.width()), room.height()));
    return size.expandedTo(window->minimumSize());
}

} // namespace

ScreenFit::ScreenFit(QWidget* window, Arrange arrange)
    : QObject(window)
    , m_window(window)
    , m_arrange(std::move(arrange))
    , m_ownMaximum(window->maximumSize())
{
    window->installEventFilter(this);
}

void ScreenFit::Apply(QWidget* window, Arrange arrange)
{
    if (!window)
        return;
    // One fitting per window; a second call only changes how it arranges.
    auto* fit = window->findChild<ScreenFit*>(QString(), Qt::FindDirectChildrenOnly);
    if (fit)
        fit->m_arrange = std::move(arrange);
    else
        fit = new ScreenFit(window, std::move(arrange));
    if (window->isVisible())
        fit->fit(true);
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        // Sent before the window reaches the screen, and before a dialog puts
        // itself over its parent: here only its size is fitted. A window
        // without a size of its own was sized by Qt to at most two thirds of
        // the screen: it gets the size it asks for, as far as the room allows.
        if (!m_window->testAttribute(Qt::WA_Resized)) {
            const QScopedValueRollback guard(m_fitting, true);
            m_window->resize(asked(m_window, m_window->screen()->availableGeometry().size()));
            m_window->setAttribute(Qt::WA_Resized, false);
        }
        fit(false);
        break;
    case QEvent::ShowToParent: // once the window is placed
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ScreenChangeInternal:
        if (m_window->isVisible())
            fit(true);
        break;
    default:
        break;
    }
    return false;
}

void ScreenFit::follow(QScreen* screen)
{
    if (m_screen == screen)
        return;
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = screen;
    connect(screen, &QScreen::availableGeometryChanged, this, [this] {
        if (m_window->isVisible())
            fit(true);
    });
}

void ScreenFit::fit(bool place)
{
    QScreen* screen = m_window->screen();
    if (m_fitting || !screen)
        return;
    const QScopedValueRollback guard(m_fitting, true);
    follow(screen);

    // The frame is known once the window exists; a window manager may add it
    // only after the window is on the screen (the window then moves, and is
    // fitted again).
    const QWindow* handle = m_window->windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    const QRect room = screen->availableGeometry().marginsRemoved(frame);
    if (m_arrange) {
        m_arrange(room.size());
        if (QLayout* layout = m_window->layout())
            layout->activate();
    }
    m_window->setMaximumSize(m_ownMaximum.boundedTo(room.size()).expandedTo(m_window->minimumSize()));
    const QRect geometry = fitted(m_window->geometry(), m_window->minimumSize(), room);
    if (!place)
        m_window->resize(geometry.size());
    else if (geometry != m_window->geometry())
        m_window->setGeometry(geometry);
}

} // namespace penmark::ui
