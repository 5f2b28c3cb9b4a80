#include "platform/ui/LayoutPass.h"

#include <QLayout>

namespace penmark::ui {

void ForceLayout(QWidget* widget)
{
    if (!widget)
        return;
    const auto inner = widget->findChildren<QWidget*>();
    for (QWidget* child : inner) {
        if (QLayout* layout = child->layout())
            layout->invalidate();
    }
    if (QLayout* layout = widget->layout()) {
        layout->invalidate();
        layout->activate();
    }
    for (QWidget* child : inner) {
        if (QLayout* layout = child->layout(); layout && child->isVisible())
            layout->activate();
    }
    widget->updateGeometry();
}

} // namespace penmark::ui
