/*
 * Maps each child's per-axis options onto the stretch factors and alignments of a QBoxLayout. The
 * constructor adds an empty spacer as the last item, and the other methods count on it staying
 * there: children go in before it, and it is reached as item count() - 1. The options hash holds
 * what was asked for; a change of options or orientation is recorded first and then carried over
 * to the box by apply(), which also decides whether the spacer takes the spare room.
 */
#include "platform/ui/StackLayout.h"

#include <QSpacerItem>
#include <QWidget>

namespace penmark::ui {

namespace {

QBoxLayout::Direction directionOf(Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
}

// Fill gives no flag: a box layout lets an item without alignment take its whole cell.
Qt::Alignment horizontalAlignment(LayoutOptions::Alignment align)
{
    switch (align) {
    case LayoutOptions::Alignment::Start: return Qt::AlignLeft;
    case LayoutOptions::Alignment::Center: return Qt::AlignHCenter;
    case LayoutOptions::Alignment::End: return Qt::AlignRight;
    case LayoutOptions::Alignment::Fill: break;
    }
    return {};
}

Qt::Alignment verticalAlignment(LayoutOptions::Alignment align)
{
    switch (align) {
    case LayoutOptions::Alignment::Start: return Qt::AlignTop;
    case LayoutOptions::Alignment::Center: return Qt::AlignVCenter;
    case LayoutOptions::Alignment::End: return Qt::AlignBottom;
    case LayoutOptions::Alignment::Fill: break;
    }
    return {};
}

} // namespace

StackLayout::StackLayout(Qt::Orientation orientation, QWidget* parent)
    : QBoxLayout(directionOf(orientation), parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // The room no child takes: always the last item.
    addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    // The direction is set already; this call gives the new spacer its size policy and its
    // stretch.
    SetOrientation(orientation);
}

StackLayout::~StackLayout() = default;

StackLayout* StackLayout::Of(const QWidget* widget)
{
    // The cast also gives null for a widget without a layout or with one of another class.
    return widget ? qobject_cast<StackLayout*>(widget->layout()) : nullptr;
}

Qt::Orientation StackLayout::Orientation() const
{
    return direction() == QBoxLayout::LeftToRight ? Qt::Horizontal : Qt::Vertical;
}

void StackLayout::SetOrientation(Qt::Orientation orientation)
{
    setDirection(directionOf(orientation));
    if (QSpacerItem* rest = itemAt(count() - 1)->spacerItem()) {
        // Only the stack's own axis gets Expanding, so the policies must swap when the orientation
        // does.
        rest->changeSize(0, 0, orientation == Qt::Horizontal ? QSizePolicy::Expanding : QSizePolicy::Minimum,
                         orientation == Qt::Vertical ? QSizePolicy::Expanding : QSizePolicy::Minimum);
    }
    const auto children = options.keys();
    for (QWidget* widget : children)
        apply(widget);
    // With no children the loop above never runs, yet the spacer still needs its stretch for the
    // new axis.
    if (children.isEmpty())
        apply(nullptr);
    // changeSize() does not tell the layout, which would go on using its cached sizes.
    invalidate();
}

void StackLayout::AddWidget(QWidget* widget, LayoutOptions horizontal, LayoutOptions vertical)
{
    if (!widget)
        return;
    // With two children count() is 3: the new one goes in at index 2 and the spacer moves to 3.
    insertWidget(count() - 1, widget);
    options.insert(widget, Options{horizontal, vertical});
    // The hash is keyed by raw pointers, so an entry must go with its widget; the pointer serves
    // only as a key here.
    connect(widget, &QObject::destroyed, this, [this, widget] { options.remove(widget); });
    apply(widget);
}

LayoutOptions StackLayout::HorizontalOptions(QWidget* widget) const
{
    return options.value(widget).horizontal;
}

LayoutOptions StackLayout::VerticalOptions(QWidget* widget) const
{
    return options.value(widget).vertical;
}

void StackLayout::SetHorizontalOptions(QWidget* widget, LayoutOptions value)
{
    // Without this check operator[] would add an entry for a widget that is no child, and apply()
    // would count its Expands.
    if (!options.contains(widget))
        return;
    options[widget].horizontal = value;
    apply(widget);
}

void StackLayout::SetVerticalOptions(QWidget* widget, LayoutOptions value)
{
    if (!options.contains(widget))
        return;
    options[widget].vertical = value;
    apply(widget);
}

// With a null widget only the spacer's stretch is worked out anew.
void StackLayout::apply(QWidget* widget)
{
    const bool horizontal = Orientation() == Qt::Horizontal;
    if (widget && options.contains(widget)) {
        const Options& given = options[widget];
        const LayoutOptions& along = horizontal ? given.horizontal : given.vertical;
        setStretchFactor(widget, along.Expands ? 1 : 0);
        // Both axes are set in one call: Start across and Center down give AlignLeft |
        // AlignVCenter.
        setAlignment(widget, horizontalAlignment(given.horizontal.Align) | verticalAlignment(given.vertical.Align));
    }
    // The empty rest takes the room only while no child expands.
    bool anyExpands = false;
    for (const Options& each : std::as_const(options))
        anyExpands = anyExpands || (horizontal ? each.horizontal.Expands : each.vertical.Expands);
    // If the first and third of three children expand, the stretches are 1, 0, 1 and 0 for the
    // spacer; if none does, they are 0, 0, 0 and 1.
    setStretch(count() - 1, anyExpands ? 0 : 1);
}

} // namespace penmark::ui
