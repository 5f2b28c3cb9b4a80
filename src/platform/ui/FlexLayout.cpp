/*
 * A layout that keeps its items in insertion order and does all its placing in arrange(). That one
 * pass breaks the items into lines, grows or shrinks each line, spreads what is left by Justify,
 * and either applies the geometries or only adds up the height. setGeometry() runs it for real and
 * heightForWidth() runs it dry, so both use the same line breaking. Setters that change the
 * outcome call invalidate(), so that sizes are asked for again.
 */
#include "platform/ui/FlexLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace penmark::ui {

namespace {

// One item on its line during arrange(); `size` starts as the basis width and is changed in place
// by growing or shrinking.
struct Placed
{
    QLayoutItem* item;
    double grow;
    int size;
};

} // namespace

FlexLayout::FlexLayout(QWidget* parent)
    : QLayout(parent)
{
    setSpacing(0);
    setContentsMargins(0, 0, 0, 0);
}

FlexLayout::~FlexLayout()
{
    // The layout owns its items but not their widgets, which stay with their parent.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlexLayout::AddWidget(QWidget* widget, double grow)
{
    // Must come before SetGrow(): addWidget() reaches addItem(), which appends the entry with grow
    // 0, and SetGrow() finds it by its widget.
    addWidget(widget);
    SetGrow(widget, grow);
}

void FlexLayout::SetGrow(QWidget* widget, double grow)
{
    for (Entry& entry : entries) {
        if (entry.item->widget() == widget) {
            // A negative factor counts as 0, so the sum of a line's factors is above 0 as soon as
            // one item grows.
            entry.grow = std::max(0.0, grow);
            invalidate();
            return;
        }
    }
}

double FlexLayout::Grow(QWidget* widget) const
{
    for (const Entry& entry : entries) {
        if (entry.item->widget() == widget)
            return entry.grow;
    }
    return 0;
}

bool FlexLayout::Wraps() const
{
    return wrap;
}

void FlexLayout::SetWrap(bool value)
{
    wrap = value;
    invalidate();
}

FlexLayout::Justify FlexLayout::JustifyContent() const
{
    return justify;
}

void FlexLayout::SetJustifyContent(Justify value)
{
    justify = value;
    invalidate();
}

FlexLayout::AlignItems FlexLayout::ItemAlignment() const
{
    return align;
}

void FlexLayout::SetAlignItems(AlignItems value)
{
    align = value;
    invalidate();
}

void FlexLayout::addItem(QLayoutItem* item)
{
    entries.append(Entry{item, 0});
    invalidate();
}

int FlexLayout::count() const
{
    return static_cast<int>(entries.size());
}

QLayoutItem* FlexLayout::itemAt(int index) const
{
    // Qt walks a layout until itemAt() answers null, so an index past the end is an ordinary call.
    return index >= 0 && index < entries.size() ? entries.at(index).item : nullptr;
}

QLayoutItem* FlexLayout::takeAt(int index)
{
    if (index < 0 || index >= entries.size())
        return nullptr;
    QLayoutItem* item = entries.takeAt(index).item;
    invalidate();
    return item;
}

int FlexLayout::gap() const
{
    // A negative spacing would make items overlap; it counts as 0.
    return std::max(0, spacing());
}

// Measures one unbroken line even when wrapping is on; the height of the wrapped form comes from
// heightForWidth().
QSize FlexLayout::sizeHint() const
{
    int main = 0, cross = 0, visible = 0;
    for (const Entry& entry : entries) {
        if (entry.item->isEmpty())
            continue;
        const QSize hint = entry.item->sizeHint();
        main += hint.width();
        cross = std::max(cross, hint.height());
        ++visible;
    }
    main += gap() * std::max(0, visible - 1);
    const QMargins m = contentsMargins();
    const QSize size(main, cross);
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlexLayout::minimumSize() const
{
    int main = 0, cross = 0, visible = 0;
    for (const Entry& entry : entries) {
        if (entry.item->isEmpty())
            continue;
        const QSize minimum = entry.item->minimumSize();
        // A wrapping row can break down to one item a line, so it needs only its widest item.
        // Minimums of 40, 60 and 50 with a gap of 10 give 60 when wrapping, 170 when not.
        main = wrap ? std::max(main, minimum.width()) : main + minimum.width();
        cross = std::max(cross, minimum.height());
        ++visible;
    }
    if (!wrap)
        main += gap() * std::max(0, visible - 1);
    const QMargins m = contentsMargins();
    const QSize size(main, cross);
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlexLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect.marginsRemoved(contentsMargins()), true);
}

bool FlexLayout::hasHeightForWidth() const
{
    return wrap;
}

int FlexLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const int inner = width - m.left() - m.right();
    return arrange(QRect(0, 0, inner, 0), false) + m.top() + m.bottom();
}

Qt::Orientations FlexLayout::expandingDirections() const
{
    Qt::Orientations result;
    for (const Entry& entry : entries) {
        // A growing item takes free width whatever its own size policy says, so the layout reports
        // that it can use more.
        if (entry.grow > 0)
            result |= Qt::Horizontal;
        result |= entry.item->expandingDirections();
    }
    return result;
}

int FlexLayout::arrange(const QRect& area, bool apply) const
{
    const int available = area.width();
    const int spacing = gap();

    // Break the items into lines.
    QList<QList<Placed>> lines(1);
    int used = 0;
    for (const Entry& entry : entries) {
        if (entry.item->isEmpty())
            continue;
        // A minimum can be larger than the hint; the larger of the two is the starting width.
        const int basis = std::max(entry.item->sizeHint().width(), entry.item->minimumSize().width());
        // An empty line takes its first item however wide, so an oversized item gets a line of its
        // own. With width 100, gap 10 and items of 50, 40 and 30, the first two fill the line
        // exactly (50 + 10 + 40) and the third opens a new one.
        if (wrap && !lines.last().isEmpty() && used + spacing + basis > available) {
            lines.append(QList<Placed>{});
            used = 0;
        }
        QList<Placed>& current = lines.last();
        used += (current.isEmpty() ? 0 : spacing) + basis;
        current.append(Placed{entry.item, entry.grow, basis});
    }
    // With no item to show even the starting line goes, so `n` below is at least 1 and can be
    // divided by.
    if (lines.last().isEmpty())
        lines.removeLast();

    const int areaCross = area.height();
    int crossPos = area.y();
    int total = 0;
    for (int index = 0; index < lines.size(); ++index) {
        QList<Placed>& line = lines[index];
        const int n = static_cast<int>(line.size());
        int sum = spacing * (n - 1);
        double grow = 0;
        int lineCross = 0;
        for (const Placed& placed : line) {
            sum += placed.size;
            grow += placed.grow;
            lineCross = std::max(lineCross, placed.item->sizeHint().height());
        }
        // One line fills the area across when it has room to.
        if (lines.size() == 1 && apply)
            lineCross = std::max(lineCross, areaCross);

        int free = available - sum;
        if (free > 0 && grow > 0) {
            int handed = 0;
            for (Placed& placed : line) {
                const int maximum = placed.item->maximumSize().width();
                // Shares round down, so together they never exceed the free room. Pixels lost to
                // rounding or refused by a maximum width stay in `free` for Justify: 100 free with
                // factors 1 and 2 hands out 33 and 66 and leaves 1.
                const int share = static_cast<int>(std::floor(free * placed.grow / grow));
                const int size = std::min(maximum, placed.size + share);
                handed += size - placed.size;
                placed.size = size;
            }
            free -= handed;
        } else if (free < 0) {
            // Shrink in proportion to the sizes, never below the minimum.
            const int wanted = -free;
            const int base = sum - spacing * (n - 1);
            int taken = 0;
            for (Placed& placed : line) {
                const int minimum = placed.item->minimumSize().width();
                // Rounded up, so the cuts cover the whole overflow wherever no minimum holds an
                // item back. Sizes 100 and 50 that are 30 too wide lose 20 and 10. The test of
                // `base` covers a line whose items all have width 0.
                const int cut = base > 0 ? static_cast<int>(std::ceil(double(wanted) * placed.size / base)) : 0;
                const int size = std::max(minimum, placed.size - cut);
                taken += placed.size - size;
                placed.size = size;
            }
            // Above 0 when rounding up took a little too much, which Justify then spreads; still
            // below 0 when minimums stopped the shrinking, and then the line simply starts at the
            // left edge.
            free += taken;
        }

        int mainPos = area.x();
        int between = spacing;
        if (free > 0) {
            // With 60 left and three items, SpaceBetween adds 30 to each of the two gaps,
            // SpaceAround adds 20 to each and starts 10 in, and SpaceEvenly uses 15 for both. What
            // integer division drops stays at the end of the line.
            switch (justify) {
            case Justify::Start:
                break;
            case Justify::Center:
                mainPos += free / 2;
                break;
            case Justify::End:
                mainPos += free;
                break;
            case Justify::SpaceBetween:
                if (n > 1)
                    between += free / (n - 1);
                break;
            case Justify::SpaceAround:
                between += free / n;
                mainPos += free / (2 * n);
                break;
            case Justify::SpaceEvenly:
                between += free / (n + 1);
                mainPos += free / (n + 1);
                break;
            }
        }

        if (apply) {
            for (const Placed& placed : line) {
                const QSize hint = placed.item->sizeHint();
                const int maxCross = placed.item->maximumSize().height();
                // Stretch goes up to the item's maximum height, and an item stopped by it stays at
                // the top of the line; the other alignments keep the hinted height and shift by
                // the rest.
                int crossSize = align == AlignItems::Stretch ? std::min(lineCross, maxCross)
                                                            : std::min(lineCross, hint.height());
                int offset = 0;
                if (align == AlignItems::Center)
                    offset = (lineCross - crossSize) / 2;
                else if (align == AlignItems::End)
                    offset = lineCross - crossSize;
                placed.item->setGeometry(QRect(mainPos, crossPos + offset, placed.size, crossSize));
                mainPos += placed.size + between;
            }
        }
        crossPos += lineCross + spacing;
        // The gap counts from the second line on, so three lines add two gaps.
        total += lineCross + (index > 0 ? spacing : 0);
    }
    return total;
}

} // namespace penmark::ui
