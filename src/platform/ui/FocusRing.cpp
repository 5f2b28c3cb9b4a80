/*
 * Watches the application's events through a filter on qApp and keeps one overlay child on the
 * focused widget of its own window. Focus events choose or drop the target in follow(), moves and
 * resizes only reposition the ring in place(), and painting fills the rectangle place() has set.
 * The filter answers false throughout, so it withholds no event from its receiver.
 */
#include "platform/ui/FocusRing.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace penmark::ui {

namespace {

// Amber: it stands out on the white pages as on the teal buttons.
const QColor ringColor{0xE8, 0x83, 0x0C};

// Window activation is not among the reasons, so coming back to the window shows no ring until the
// keyboard moves the focus again.
bool fromKeyboard(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

// Text fields show their focus themselves (the caret, their frame).
bool drawsOwnFocus(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
           || qobject_cast<const QPlainTextEdit*>(widget);
}

} // namespace

FocusRing::FocusRing(QWidget* window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("FocusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    qApp->installEventFilter(this);
}

FocusRing::~FocusRing()
{
    // qApp is null once the application object is gone, which can happen before the window is
    // destroyed.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (widget->window() == window() && widget != this) {
            const bool ring = fromKeyboard(static_cast<QFocusEvent*>(event)->reason()) && !drawsOwnFocus(widget);
            // A focus change that earns no ring must still clear the one left from before.
            follow(ring ? widget : nullptr);
        }
        break;
    case QEvent::FocusOut:
    case QEvent::Hide:
        if (widget == m_target)
            follow(nullptr);
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // The setGeometry() in place() sends the ring's own Move and Resize through here; the ring
        // is neither the target nor its ancestor, so this does not loop.
        if (m_target && (widget == m_target || widget->isAncestorOf(m_target)))
            place();
        break;
    default:
        break;
    }
    return false;
}

void FocusRing::follow(QWidget* target)
{
    m_target = target;
    if (!target) {
        hide();
        return;
    }
    place();
    raise();
    show();
}

void FocusRing::place()
{
    if (!m_target)
        return;
    const int outset = Width + Gap;
    const QRect around(m_target->mapTo(window(), QPoint(0, 0)), m_target->size());
    // Width 2 and gap 1 reach 3 pixels out: a target of 80 by 20 at (10, 10) gives a ring of 86 by
    // 26 at (7, 7).
    setGeometry(around.adjusted(-outset, -outset, outset, outset).intersected(window()->rect()));
    update();
}

void FocusRing::paintEvent(QPaintEvent*)
{
    if (!m_target)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ringColor, Width);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The ring fills its frame: the band around the widget, or, where the
    // window ends, the widget's own edge.
    const qreal half = Width / 2.0;
    // A pen is centred on its path, so the path moves in by half the width, here 1 pixel, to keep
    // the stroke from being clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 3, 3);
}

} // namespace penmark::ui
