/*
 * Wraps one widget in a layout whose contents margins form its margin, and follows the widget's
 * show and hide events.
 */
#include "platform/ui/MarginBox.h"

#include <QEvent>
#include <QVBoxLayout>

namespace penmark::ui {

MarginBox::MarginBox(QWidget* widget, const QMargins& margin, QWidget* parent, Qt::Alignment alignment)
    : QWidget(parent)
    , child(widget)
{
    // A widget not shown yet also reports isHidden, so the second test picks out those hidden on
    // purpose. Read before addWidget reparents the widget.
    const bool explicitlyHidden = widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(margin);
    box->setSpacing(0);
    box->addWidget(widget, 0, alignment);
    // The outer layout deals with the box, which must therefore stretch as the widget would.
    setSizePolicy(widget->sizePolicy());
    if (explicitlyHidden)
        setVisible(false);
    widget->installEventFilter(this);
}

MarginBox::~MarginBox() = default;

QWidget* MarginBox::Child() const
{
    return child;
}

QMargins MarginBox::Margin() const
{
    return layout()->contentsMargins();
}

bool MarginBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == child) {
        // Sent when the widget itself is shown or hidden, whatever its
        // ancestors do.
        if (event->type() == QEvent::ShowToParent)
            setVisible(true);
        else if (event->type() == QEvent::HideToParent)
            setVisible(false);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace penmark::ui
