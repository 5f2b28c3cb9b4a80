/*
 * Keeps one entry per item with its bounds and flags, and turns these into pixels in Place, which
 * both sizeHint and setGeometry use. Items enter through addItem with default bounds, and
 * SetLayoutBounds then replaces those by searching for the widget. Changes to entries call
 * invalidate so that cached layout sizes are worked out again.
 */
#include "platform/ui/AbsoluteLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace penmark::ui {

AbsoluteLayout::AbsoluteLayout(QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

AbsoluteLayout::~AbsoluteLayout()
{
    // The layout owns its items, and takeAt returns null once the list is empty, which ends the
    // loop. Deleting an item leaves its widget alone.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void AbsoluteLayout::AddWidget(QWidget* widget, const QRectF& bounds, Flags flags)
{
    // QLayout's addWidget ends up in addItem, which creates the entry; SetLayoutBounds has to come
    // second because it ignores widgets without one.
    addWidget(widget);
    SetLayoutBounds(widget, bounds, flags);
}

void AbsoluteLayout::SetLayoutBounds(QWidget* widget, const QRectF& bounds, Flags flags)
{
    for (Entry& entry : entries) {
        if (entry.item->widget() == widget) {
            entry.bounds = bounds;
            entry.flags = flags;
            invalidate();
            return;
        }
    }
}

QRect AbsoluteLayout::Place(const QRectF& bounds, Flags flags, const QSize& hint, const QRect& area)
{
    double width = bounds.width();
    double height = bounds.height();
    // AutoSize is tested before the flag, so it wins even when the size is marked proportional and
    // -1 is never scaled.
    if (width == AutoSize)
        width = hint.width();
    else if (flags & WidthProportional)
        width *= area.width();
    if (height == AutoSize)
        height = hint.height();
    else if (flags & HeightProportional)
        height *= area.height();
    width = std::max(0.0, width);
    height = std::max(0.0, height);

    double x = bounds.x();
    double y = bounds.y();
    // Needs the final width, since the fraction applies to the space left over. An item 100 wide
    // in an area of 300 with x = 0.5 lands at 0.5 * 200 = 100. A wider item, say 400, gets -50 and
    // stays centred.
    if (flags & XProportional)
        x *= area.width() - width;
    if (flags & YProportional)
        y *= area.height() - height;
    return QRect(area.x() + static_cast<int>(std::lround(x)), area.y() + static_cast<int>(std::lround(y)),
                 static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
}

void AbsoluteLayout::addItem(QLayoutItem* item)
{
    // Until bounds are set, an item stands at the top left at its size hint.
    entries.append(Entry{item, QRectF(0, 0, AutoSize, AutoSize), None});
    invalidate();
}

int AbsoluteLayout::count() const
{
    return static_cast<int>(entries.size());
}

QLayoutItem* AbsoluteLayout::itemAt(int index) const
{
    return index >= 0 && index < entries.size() ? entries.at(index).item : nullptr;
}

QLayoutItem* AbsoluteLayout::takeAt(int index)
{
    if (index < 0 || index >= entries.size())
        return nullptr;
    // Ownership passes to the caller along with the item.
    QLayoutItem* item = entries.takeAt(index).item;
    invalidate();
    return item;
}

QSize AbsoluteLayout::sizeHint() const
{
    // Room for every item placed with absolute values at its hint.
    QSize size;
    for (const Entry& entry : entries) {
        if (entry.item->isEmpty())
            continue;
        const QSize hint = entry.item->sizeHint();
        const QRect placed = Place(entry.bounds, entry.flags, hint, QRect(QPoint(), hint));
        // A proportional position depends on the final area, so only the item's extent counts
        // here. Otherwise the far edge does; QRect::right() is left + width - 1, hence the + 1: x
        // = 10 and width 50 need 60.
        const int right = (entry.flags & XProportional) ? placed.width() : placed.right() + 1;
        const int bottom = (entry.flags & YProportional) ? placed.height() : placed.bottom() + 1;
        size = size.expandedTo(QSize(right, bottom));
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize AbsoluteLayout::minimumSize() const
{
    // Items are left out, so the layout may shrink below what they need, and they then overlap or
    // are cut off.
    const QMargins m = contentsMargins();
    return QSize(m.left() + m.right(), m.top() + m.bottom());
}

void AbsoluteLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    for (const Entry& entry : entries) {
        // Hidden widgets count as empty and keep their old geometry.
        if (!entry.item->isEmpty())
            entry.item->setGeometry(Place(entry.bounds, entry.flags, entry.item->sizeHint(), area));
    }
}

} // namespace penmark::ui
