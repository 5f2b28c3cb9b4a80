/*
 * Shows the records of a source as a vertical column of cells, in one of two ways. A plain list
 * builds all its cells at once and leaves their placing to a box layout; uniform and grouped lists
 * first compute rows and their tops, then build cells as they come into view and place them by
 * hand. Source signals and changed settings lead to Rebuild, while scrolling, showing and resizing
 * lead to fillVisible, which relies on the tops that layoutRows computed. Clicks reach the list
 * through an event filter on each member cell, which selects the record and then reports the tap.
 */
#include "platform/ui/ListView.h"

#include <QAbstractScrollArea>
#include <QFrame>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace penmark::ui {

namespace {

// The wrapper around one template cell: it carries the cell's record.
class ListCell : public QFrame
{
public:
    ListCell(ListView::Item item, bool header, QWidget* parent)
        : QFrame(parent)
        , item(std::move(item))
        , header(header)
    {
    }

    // Wraps `content`; a cell without content has no layout (it takes no room).
    void SetContent(QWidget* content)
    {
        // The layout makes the cell's size hint follow the content; without one the hint is
        // invalid, which measureRow turns into height 0.
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(content);
    }

    ListView::Item item;
    bool header;
};

} // namespace

ListView::ListView(QWidget* parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    container = new QWidget;
    column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The stretch stays the last entry, so that a few cells gather at the top instead of spreading
    // over the viewport.
    column->addStretch(1);
    setWidget(container);
    // Width changes of the container reach containerResized through this filter, because lazy
    // cells have no layout to resize them.
    container->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ListView::fillVisible);
}

ListView::~ListView() = default;

ICollectionSource* ListView::ItemsSource() const
{
    return source;
}

void ListView::SetItemsSource(ICollectionSource* value)
{
    if (source == value)
        return;
    // Without this, the former source would go on triggering rebuilds of a list that no longer
    // reads it.
    if (source)
        disconnect(source, nullptr, this, nullptr);
    source = value;
    if (source) {
        connect(source, &ICollectionSource::CollectionReset, this, &ListView::Rebuild);
        connect(source, &ICollectionSource::ItemsInserted, this, &ListView::Rebuild);
        connect(source, &ICollectionSource::ItemsRemoved, this, &ListView::Rebuild);
        // Queued, so that the rebuild runs after the source is gone: the QPointer then reads null
        // and the list comes out empty.
        connect(source, &QObject::destroyed, this, &ListView::Rebuild, Qt::QueuedConnection);
    }
    Rebuild();
    Q_EMIT ItemsSourceChanged();
}

void ListView::SetItemTemplate(CellTemplate factory)
{
    itemTemplate = std::move(factory);
    Rebuild();
}

void ListView::SetGroupHeaderTemplate(CellTemplate factory)
{
    headerTemplate = std::move(factory);
    Rebuild();
}

void ListView::SetGroupItems(GroupItemsAccessor accessor, GroupCountAccessor count)
{
    groupItems = std::move(accessor);
    groupCount = std::move(count);
    Rebuild();
}

bool ListView::IsGrouped() const
{
    return grouped;
}

int ListView::RowHeight() const
{
    return rowHeight;
}

void ListView::SetRowHeight(int height)
{
    // A negative height counts as 0, which means no uniform rows.
    height = std::max(0, height);
    if (rowHeight == height)
        return;
    rowHeight = height;
    Rebuild();
}

int ListView::ContentHeight() const
{
    // The last entry of tops is the bottom of the last row: three uniform rows of 20 give tops 0,
    // 20, 40, 60 and a height of 60.
    if (lazy())
        return tops.isEmpty() ? 0 : tops.last();
    int total = 0;
    for (QWidget* cell : cells)
        total += cell->sizeHint().height();
    return total;
}

bool ListView::uniform() const
{
    // Grouping wins over a row height: a grouped list measures its cells even when RowHeight is
    // set.
    return rowHeight > 0 && !grouped;
}

bool ListView::lazy() const
{
    return uniform() || grouped;
}

bool ListView::shows(const Item& item) const
{
    // A plain list has a cell for every record, so the cells can answer; a lazy list must look at
    // its rows, since a record out of view has no cell yet.
    if (!lazy())
        return CellFor(item) != nullptr;
    return std::any_of(rows.cbegin(), rows.cend(), [&](const Row& row) { return !row.header && row.item == item; });
}

void ListView::SetIsGrouped(bool value)
{
    if (grouped == value)
        return;
    grouped = value;
    Rebuild();
}

ListView::Item ListView::SelectedItem() const
{
    return selected;
}

void ListView::SetSelectedItem(const Item& item)
{
    // Setting the same record again emits nothing, which also ends the echo of a two-way binding.
    if (selected == item)
        return;
    selected = item;
    updateHighlight();
    Q_EMIT SelectedItemChanged();
}

ListView::Item ListView::ItemOf(const QObject* widget)
{
    // Climbs from the widget to the nearest enclosing cell, so with one list nested in a cell of
    // another, the inner record is the answer.
    for (const QObject* object = widget; object; object = object->parent()) {
        if (auto* cell = dynamic_cast<const ListCell*>(object))
            return cell->item;
    }
    return nullptr;
}

QWidget* ListView::CellFor(const Item& item) const
{
    if (!item)
        return nullptr;
    for (QWidget* widget : Cells()) {
        auto* cell = static_cast<ListCell*>(widget);
        if (!cell->header && cell->item == item)
            return cell;
    }
    return nullptr;
}

QList<QWidget*> ListView::Cells() const
{
    if (!lazy())
        return cells;
    QList<QWidget*> built;
    for (QWidget* cell : rowCells) {
        if (cell)
            built.append(cell);
    }
    return built;
}

QWidget* ListView::CellAt(int index)
{
    if (!uniform()) {
        if (grouped || index < 0 || index >= cells.size())
            return nullptr;
        return cells.at(index);
    }
    if (index < 0 || index >= rows.size())
        return nullptr;
    // Builds the cell even far outside the view; fillVisible later finds it in rowCells and does
    // not build a second one.
    if (!rowCells.at(index))
        buildRow(index);
    return rowCells.at(index);
}

void ListView::Rebuild()
{
    for (QWidget* cell : Cells() + cells) {
        column->removeWidget(cell);
        cell->hide();
        // A cell's button may be the sender of the change that rebuilds.
        cell->deleteLater();
    }
    cells.clear();
    rows.clear();
    rowCells.clear();
    heights.clear();
    tops.clear();
    container->setMinimumHeight(0);

    if (source && lazy()) {
        const int count = source->Count();
        rows.reserve(count);
        for (int index = 0; index < count; ++index) {
            const Item item = source->ItemAt(index);
            // Members remember the row of their header. Groups of 2 and 1 members give five rows
            // with group values -1, 0, 0, -1, 3.
            const int header = int(rows.size());
            rows.append({item, grouped, -1});
            if (grouped && groupItems && groupCount) {
                // Only the number of members is known here; the null records are filled in by
                // fetchMembers once one of these rows is built.
                for (int member = groupCount(item); member > 0; --member)
                    rows.append({nullptr, false, header});
            } else if (grouped && groupItems) {
                for (const Item& member : groupItems(item))
                    rows.append({member, false, header});
            }
        }
        rowCells.fill(nullptr, rows.size());
        heights.fill(-1, rows.size());
        // Has to come before fillVisible, which looks up the rows in view by their tops.
        layoutRows();
        fillVisible();
    } else if (source) {
        const int count = source->Count();
        for (int index = 0; index < count; ++index)
            addCell(source->ItemAt(index), false, itemTemplate);
    }

    // Records are compared by pointer, so a source that replaces a record with an equal new object
    // loses the selection too.
    if (selected && !shows(selected)) {
        selected.reset();
        Q_EMIT SelectedItemChanged();
    }
    updateHighlight();
}

QWidget* ListView::makeCell(const Item& item, bool header, const CellTemplate& factory)
{
    auto* cell = new ListCell(item, header, container);
    if (factory) {
        if (QWidget* content = factory(item, cell))
            cell->SetContent(content);
    }
    // Header cells get no filter, so a click on one neither selects nor taps.
    if (!header)
        cell->installEventFilter(this);
    return cell;
}

QWidget* ListView::addCell(const Item& item, bool header, const CellTemplate& factory)
{
    QWidget* cell = makeCell(item, header, factory);
    // Inserts before the closing stretch: with two cells the layout counts 3 entries, and the new
    // cell goes to index 2.
    column->insertWidget(column->count() - 1, cell);
    cells.append(cell);
    return cell;
}

void ListView::fillVisible()
{
    if (!lazy() || rows.isEmpty() || filling)
        return;
    // Placing the cells resizes the container, which asks for a fill again.
    const QScopedValueRollback<bool> guard(filling, true);
    // A few rows beyond each edge, so that a small scroll step finds them built.
    constexpr int spare = 2;
    // A measured cell moves the rows below it, and a scroll bar that comes or
    // goes changes the width: go on until every row in view is built.
    for (;;) {
        // Heights taken at another width no longer hold. A cell built while the list was hidden
        // has set measuredWidth to -1, which forces this step on the first fill after showing.
        if (grouped && isVisible() && container->width() != measuredWidth)
            remeasure();
        const QRect shown = regionToFill();
        if (shown.isEmpty())
            break;
        // With uniform rows of 20 and the pixels 100 to 199 in view, rows 5 to 9 are visible and
        // rows 3 to 11 get built.
        const int first = std::max(0, rowAt(shown.top()) - spare);
        const int last = std::min(int(rows.size()) - 1, rowAt(shown.bottom()) + spare);
        bool more = false;
        for (int index = first; index <= last; ++index) {
            if (!rowCells.at(index)) {
                buildRow(index);
                more = true;
            }
        }
        // The loop ends because each further round has built at least one of a finite number of
        // rows.
        if (!more)
            break;
        // A new cell's measured height replaces its estimate, so the tops must be current before
        // the next round asks what is in view. Uniform rows never move.
        if (grouped)
            layoutRows();
    }
}

void ListView::fetchMembers(int header)
{
    const QList<Item> members = groupItems ? groupItems(rows.at(header).item) : QList<Item>();
    // Covers the run of rows that name this header. If the count promised 3 members and the
    // accessor answers 2, the third row's record stays null; surplus answers are ignored.
    for (int index = header + 1, member = 0; index < rows.size() && rows.at(index).group == header; ++index, ++member)
        rows[index].item = members.value(member);
}

void ListView::buildRow(int index)
{
    // The first member built fetches the records of its whole group. Rows of a uniform list have
    // group -1 and never get here.
    if (!rows.at(index).header && !rows.at(index).item && rows.at(index).group >= 0)
        fetchMembers(rows.at(index).group);
    const Row& row = rows.at(index);
    QWidget* cell = makeCell(row.item, row.header, row.header ? headerTemplate : itemTemplate);
    // Stored before measuring, because measureRow reads the cell from rowCells.
    rowCells[index] = cell;
    if (grouped) {
        // A list not on screen has no width of its own yet: its cells are
        // measured once it shows (at the width it then has).
        if (isVisible())
            measureRow(index);
        else
            measuredWidth = -1;
    } else
        cell->setGeometry(0, tops.at(index), container->width(), rowHeight);
    // A selected record may have been out of view when it was selected, so its cell takes the
    // highlight on being built.
    highlight(cell);
    // A cell made while the list is not on screen shows with it.
    if (container->isVisible())
        cell->show();
}

QRect ListView::regionToFill() const
{
    // The part of the rows on screen, clipped by every scroll area around.
    if (container->isVisible())
        return container->visibleRegion().boundingRect();
    // A hidden uniform list builds nothing; its height is known without any cell.
    if (!grouped)
        return {};
    // Not on screen yet: a screen's height from where the list stands.
    const QScreen* where = screen();
    const int height = std::max(viewport()->height(), where ? where->availableGeometry().height() : 0);
    return QRect(0, verticalScrollBar()->value(), std::max(1, container->width()), std::max(1, height));
}

int ListView::rowAt(int y) const
{
    // The last row that starts at or above y.
    const auto after = std::upper_bound(tops.cbegin(), tops.cend() - 1, y);
    // Leaving out the last entry keeps the result a valid row. For tops 0, 20, 50, 90, y = 50
    // gives row 2, y = 200 also row 2, and a negative y gives row 0.
    return std::max(0, int(after - tops.cbegin()) - 1);
}

int ListView::heightOf(int index) const
{
    if (!grouped)
        return rowHeight;
    if (heights.at(index) >= 0)
        return heights.at(index);
    // Headers and members average separately: members measured at 30, 40 and 50 make an unbuilt
    // member count as 40.
    const Estimate& estimate = estimates[rows.at(index).header ? 1 : 0];
    // Before any cell of its kind is measured: one line of text.
    return estimate.count > 0 ? int(estimate.sum / estimate.count) : lineHeight;
}

void ListView::measureRow(int index)
{
    QWidget* cell = rowCells.at(index);
    // The style and its fonts must be applied first, or the size hint could be that of the
    // unpolished cell.
    cell->ensurePolished();
    const int width = std::max(1, container->width());
    // Wrapping content gets taller as the list gets narrower, so its height is asked for at the
    // current width.
    heights[index] = std::max(0, cell->hasHeightForWidth() ? cell->heightForWidth(width) : cell->sizeHint().height());
    Estimate& estimate = estimates[rows.at(index).header ? 1 : 0];
    estimate.sum += heights.at(index);
    ++estimate.count;
}

void ListView::remeasure()
{
    measuredWidth = container->width();
    // Emptied first, since measureRow adds to the sums: the built cells would otherwise count
    // twice, once at the old width.
    estimates[0] = estimates[1] = Estimate();
    for (int index = 0; index < rows.size(); ++index) {
        if (rowCells.at(index))
            measureRow(index);
    }
    layoutRows();
}

void ListView::layoutRows()
{
    // Read once for the rows not measured yet, not once per row.
    lineHeight = fontMetrics().height();
    // One entry more than there are rows. Heights 30 and 40 and an estimate of 35 give tops 0, 30,
    // 70, 105.
    tops.resize(rows.size() + 1);
    tops[0] = 0;
    for (int index = 0; index < rows.size(); ++index)
        tops[index + 1] = tops.at(index) + heightOf(index);
    // Lazy cells are not in the column layout, so this minimum alone gives the scroll area its
    // range.
    container->setMinimumHeight(tops.last());
    for (int index = 0; index < rowCells.size(); ++index) {
        if (QWidget* cell = rowCells.at(index))
            cell->setGeometry(0, tops.at(index), container->width(), heightOf(index));
    }
}

void ListView::containerResized()
{
    // A fill places the cells itself (its minimum height resizes the container).
    if (!lazy() || filling)
        return;
    // A new width changes the heights of grouped cells; otherwise the known heights stand and the
    // cells only need placing again.
    if (grouped && isVisible() && container->width() != measuredWidth)
        remeasure();
    else
        layoutRows();
    fillVisible();
}

void ListView::watchScrollAreas()
{
    // Scrolling or resizing any scroll area around the list can bring rows into view.
    for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(parent);
        if (!area)
            continue;
        bool known = false;
        // The list may be shown many times, and a second connection would make each scroll step
        // fill twice. A destroyed area reads as null here and matches nothing.
        for (const QPointer<QObject>& object : std::as_const(watchedAreas))
            known = known || object == area;
        if (known)
            continue;
        watchedAreas.append(area);
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &ListView::fillVisible);
        area->viewport()->installEventFilter(this);
    }
}

void ListView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // Repeated at each show, as the list may have been put under other parents since.
    watchScrollAreas();
    fillVisible();
}

void ListView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // The rows may have stood that high already (no resize of theirs tells).
    fillVisible();
}

void ListView::updateHighlight()
{
    for (QWidget* cell : Cells())
        highlight(cell);
}

void ListView::highlight(QWidget* widget) const
{
    auto* cell = static_cast<ListCell*>(widget);
    const bool on = !cell->header && selected && cell->item == selected;
    cell->setAutoFillBackground(on);
    cell->setBackgroundRole(on ? QPalette::Highlight : QPalette::NoRole);
}

bool ListView::eventFilter(QObject* watchedObject, QEvent* event)
{
    // Takes the container and the viewports of surrounding scroll areas; what passes below comes
    // from a cell.
    if (watchedObject == container || !dynamic_cast<ListCell*>(watchedObject)) {
        if (event->type() == QEvent::Resize && watchedObject == container)
            containerResized();
        else if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            fillVisible();
        return QScrollArea::eventFilter(watchedObject, event);
    }
    QObject* watched = watchedObject;
    if (event->type() == QEvent::MouseButtonRelease && isEnabled()) {
        auto* cell = dynamic_cast<ListCell*>(watched);
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A press that is dragged off the cell before the release is no tap.
        if (cell && mouse->button() == Qt::LeftButton && cell->rect().contains(mouse->position().toPoint())) {
            // This copy keeps the record alive while the handlers run, even if one of them removes
            // it from the source.
            const Item item = cell->item;
            SetSelectedItem(item);
            // Emitted also when the record was selected already, where SetSelectedItem does
            // nothing.
            Q_EMIT ItemTapped(item);
            return true;
        }
    }
    // Ends the press at the cell, so that it does not travel on to the widgets around it.
    if (event->type() == QEvent::MouseButtonPress && dynamic_cast<ListCell*>(watched))
        return true;
    return QScrollArea::eventFilter(watched, event);
}

QObject* ListView::ItemsSourceObject() const
{
    return source;
}

void ListView::SetItemsSourceObject(QObject* value)
{
    // An object that is no ICollectionSource casts to null and so empties the list.
    SetItemsSource(qobject_cast<ICollectionSource*>(value));
}

QVariant ListView::SelectedItemValue() const
{
    // No selection becomes an invalid QVariant rather than one holding a null record.
    return selected ? QVariant::fromValue(selected) : QVariant();
}

void ListView::SetSelectedItemValue(const QVariant& value)
{
    // A value of another type yields a null record and so clears the selection.
    SetSelectedItem(value.value<Item>());
}

} // namespace penmark::ui
