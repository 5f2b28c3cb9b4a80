#include "platform/ui/LayoutPass.h"

#include <QLayout>

namespace penmark::ui {

void ForceLayout(QWidget* widget)
{
    if (!widget)
        return;
    const auto inner = widget->findChildren<QWidget*>();
    // Drop every cached size first, so the outer layouts see the new hints.
    for (QWidget* child : inner) {
        if (QLayout* layout = child->layout()) {
            layout->invalidate();
            child->updateGeometry();
        }
    }
    if (QLayout* layout = widget->layout()) {
        layout->invalidate();
        layout->activate();
    }
    // Outer widgets come before the widgets inside them.
    for (QWidget* child : inner) {
        if (QLayout* layout = child->layout(); layout && child->isVisible())
            layout->activate();
    }
    widget->updateGeometry();
}

} // namespace penmark::ui
