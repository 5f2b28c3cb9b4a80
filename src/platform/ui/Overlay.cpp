#include "platform/ui/Overlay.h"

#include <QApplication>
#include <QChildEvent>
#include <QPainter>
#include <QPointer>

namespace penmark::ui {

namespace {
bool isInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::Gesture:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}
} // namespace

Overlay::Overlay(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    hide();
    if (parent)
        parent->installEventFilter(this);
    cover();
}

Overlay::~Overlay()
{
    setFiltering(false);
}

QColor Overlay::Background() const
{
    return background;
}

void Overlay::SetBackground(const QColor& color)
{
    background = color;
    update();
}

bool Overlay::Blocks(QObject* receiver, const QEvent* event) const
{
    return isInputEvent(event->type()) && Covers(qobject_cast<QWidget*>(receiver));
}

bool Overlay::Covers(QWidget* widget) const
{
    QWidget* page = parentWidget();
    if (!isVisible() || !widget || !page || widget == this || isAncestorOf(widget))
        return false;
    if (widget == page)
        return true;
    if (!page->isAncestorOf(widget))
        return false;
    // A shown overlay stacked above this one (a later popup, a busy overlay
    // over a panel) lies over it: its content takes input.
    QWidget* sibling = widget;
    while (sibling->parentWidget() != page)
        sibling = sibling->parentWidget();
    auto* above = qobject_cast<Overlay*>(sibling);
    const QObjectList& stacking = page->children();
    return !(above && above->isVisible() && stacking.indexOf(above) > stacking.indexOf(this));
}

bool Overlay::event(QEvent* event)
{
    if (isInputEvent(event->type())) {
        // Keys typed into the overlay's own content still reach that content.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
            || event->type() == QEvent::ShortcutOverride) {
            QWidget::event(event);
        }
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool Overlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            cover();
        else if (event->type() == QEvent::ChildAdded && isVisible()
                 && static_cast<QChildEvent*>(event)->child() != this) {
            // Content added to the parent goes below the overlay; a later
            // overlay (a popup over a popup) stays above it. The child is
            // still being made now: look at what it is once it is.
            QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
            QMetaObject::invokeMethod(
                this,
                [this, child] {
                    if (!qobject_cast<Overlay*>(child.data()))
                        raise();
                },
                Qt::QueuedConnection);
        }
    }
    if (filtering && Blocks(watched, event)) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool Overlay::focusNextPrevChild(bool next)
{
    // Hidden (or hiding), the overlay lets the focus go where it would.
    if (!filtering)
        return QWidget::focusNextPrevChild(next);
    // The next (or previous) widget of the window's focus chain that lies
    // inside the overlay (not the overlay itself) and takes the focus by
    // Tab; round to the first (or last) at the end. Nothing to go to: the
    // focus stays.
    QWidget* from = QApplication::focusWidget();
    if (!from || (from != this && !isAncestorOf(from)))
        from = this;
    const Qt::FocusPolicy tab = Qt::TabFocus;
    for (QWidget* candidate = next ? from->nextInFocusChain() : from->previousInFocusChain(); candidate != from;
         candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain()) {
        if (candidate != this && isAncestorOf(candidate) && (candidate->focusPolicy() & tab) == tab && !candidate->focusProxy()
            && candidate->isVisibleTo(this) && candidate->isEnabled()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

void Overlay::keepFocus(QWidget* old, QWidget* now)
{
    if (!Covers(now))
        return;
    // Back to where it was inside the overlay, or to the overlay itself.
    if (old && isAncestorOf(old) && old->isVisibleTo(this) && old->isEnabled())
        old->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void Overlay::paintEvent(QPaintEvent*)
{
    if (background.alpha() == 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), background);
}

void Overlay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    cover();
    raise();
    setFiltering(true);
    if (QWidget* focused = QApplication::focusWidget(); !focused || !isAncestorOf(focused)) {
        focusBefore = Covers(focused) ? focused : nullptr;
        setFocus(Qt::OtherFocusReason);
    }
}

void Overlay::hideEvent(QHideEvent* event)
{
    setFiltering(false);
    QWidget::hideEvent(event);
    // The focus goes back to where it was before the overlay showed, rather
    // than on along the window's focus chain.
    QWidget* focused = QApplication::focusWidget();
    if (focusBefore && (!focused || isAncestorOf(focused)) && focusBefore->isVisible() && focusBefore->isEnabled())
        focusBefore->setFocus(Qt::OtherFocusReason);
    focusBefore = nullptr;
}

void Overlay::cover()
{
    if (QWidget* page = parentWidget())
        setGeometry(page->rect());
}

void Overlay::setFiltering(bool on)
{
    if (on == filtering || !qApp)
        return;
    filtering = on;
    if (on) {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, &Overlay::keepFocus);
    } else {
        qApp->removeEventFilter(this);
        disconnect(qApp, &QApplication::focusChanged, this, &Overlay::keepFocus);
    }
}

} // namespace penmark::ui
