#pragma once

#include "platform/ui/ICollectionSource.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QVariant>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace penmark::ui {

// A vertical list of cells built from item records. A cell template (a
// factory) builds one cell widget per record; the list wraps it, selects its
// record when the cell is clicked outside a button, and rebuilds all cells
// when the source reports a change.
//
// Grouped lists: every record of the source is a group; its header cell comes
// from the group header template, and the cells below it from the item
// template over the records that GroupItems answers for the group. Header
// cells are not selectable.
//
// A handler in the owner finds the record of the cell that holds a widget
// (a button's sender) with ItemOf, or the template captures the record.
//
// Lazy cells: uniform rows (RowHeight above 0, lists that are not grouped)
// and grouped lists build a cell only once it comes into view, in the list's
// own viewport or in the scroll areas around the list (a list made as tall as
// its rows inside a scrolling page), plus a few rows beyond each edge. A long
// list then costs only the cells on screen; cells once built stay until the
// next rebuild. A uniform cell is exactly RowHeight high. A grouped cell is as
// high as its content at the list's width (measured again when the width
// changes); a cell not built yet counts as high as the built cells of its kind
// (header or member) on average. A grouped list that is not on screen builds
// the cells of its first screen (a screen's height, by that estimate), so
// that its first groups exist before it shows, and measures them once it
// shows (it has no width of its own before). A cell whose template gives no
// content is empty and takes no room.
class ListView : public QScrollArea
{
    Q_OBJECT
    Q_PROPERTY(QObject* ItemsSource READ ItemsSourceObject WRITE SetItemsSourceObject NOTIFY ItemsSourceChanged)
    Q_PROPERTY(QVariant SelectedItem READ SelectedItemValue WRITE SetSelectedItemValue NOTIFY SelectedItemChanged)

public:
    using Item = std::shared_ptr<QObject>;
    using CellTemplate = std::function<QWidget*(const Item& item, QWidget* parent)>;
    using GroupItemsAccessor = std::function<QList<Item>(const Item& group)>;
    using GroupCountAccessor = std::function<int(const Item& group)>;

    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    // Room around the cells, inside the list's own size.
    using QScrollArea::setViewportMargins;

    // The source is not owned; the list empties when it is destroyed.
    ICollectionSource* ItemsSource() const;
    void SetItemsSource(ICollectionSource* source);

    void SetItemTemplate(CellTemplate factory);
    void SetGroupHeaderTemplate(CellTemplate factory);
    // With `count` (how many records `accessor` answers for a group), a
    // group's records are asked for only once one of its cells is built.
    void SetGroupItems(GroupItemsAccessor accessor, GroupCountAccessor count = {});

    bool IsGrouped() const;
    void SetIsGrouped(bool grouped);

    // The height of every cell of a list that is not grouped (0, the
    // default: each cell its own height, all built at once). Setting it
    // rebuilds.
    int RowHeight() const;
    void SetRowHeight(int height);
    // The height the rows take together (uniform rows: count x RowHeight;
    // grouped rows: the cells' own heights, estimated for those not built yet;
    // otherwise the cells' own heights).
    int ContentHeight() const;

    // The selected record, or null. Setting a record the list does not show
    // selects nothing visible until a rebuild shows it; a rebuild that no
    // longer shows the selected record clears the selection.
    Item SelectedItem() const;
    void SetSelectedItem(const Item& item);

    // The record of the cell that holds `widget`, or null.
    static Item ItemOf(const QObject* widget);
    // The cell showing `item` (not a header), or null.
    QWidget* CellFor(const Item& item) const;
    // Every cell built so far in display order, group headers included
    // (lazy cells: the ones that came into view).
    QList<QWidget*> Cells() const;
    // The cell of the record at `index` of the source (not grouped), built
    // now when it was not yet; null when out of range.
    QWidget* CellAt(int index);

    // Builds every cell anew from the source.
    void Rebuild();

    // Q_PROPERTY forms, for bindings.
    QObject* ItemsSourceObject() const;
    void SetItemsSourceObject(QObject* source);
    QVariant SelectedItemValue() const;
    void SetSelectedItemValue(const QVariant& value);

Q_SIGNALS:
    void ItemsSourceChanged();
    void SelectedItemChanged();
    // A record's cell was clicked (after it was selected).
    void ItemTapped(const std::shared_ptr<QObject>& item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A list its owner makes taller shows rows it did not show before.
    void resizeEvent(QResizeEvent* event) override;

private:
    // One row of a lazy list: a record and whether it heads a group; a
    // group member's row knows the row of its group's header, and its record
    // is null until the group's records are asked for.
    struct Row
    {
        Item item;
        bool header = false;
        int group = -1;
    };
    // The average height of the built grouped cells of one kind.
    struct Estimate
    {
        qint64 sum = 0;
        int count = 0;
    };

    QWidget* addCell(const Item& item, bool header, const CellTemplate& factory);
    QWidget* makeCell(const Item& item, bool header, const CellTemplate& factory);
    bool uniform() const;
    bool lazy() const;
    bool shows(const Item& item) const;
    // Lazy cells: builds the cells in view (measuring grouped ones) and
    // places the built ones.
    void fillVisible();
    void buildRow(int index);
    void fetchMembers(int header);
    QRect regionToFill() const;
    int rowAt(int y) const;
    int heightOf(int index) const;
    void measureRow(int index);
    void remeasure();
    void layoutRows();
    void containerResized();
    void watchScrollAreas();
    void updateHighlight();
    void highlight(QWidget* cell) const;

    QPointer<ICollectionSource> source;
    CellTemplate itemTemplate;
    CellTemplate headerTemplate;
    GroupItemsAccessor groupItems;
    GroupCountAccessor groupCount;
    bool grouped = false;
    Item selected;
    QWidget* container = nullptr;
    QVBoxLayout* column = nullptr;
    QList<QWidget*> cells;
    int rowHeight = 0;
    // Lazy cells: the rows in display order, their cells (null until built),
    // the measured heights of the built grouped ones (-1: not measured) and
    // the top of every row (one more entry: the bottom of the last).
    QList<Row> rows;
    QList<QWidget*> rowCells;
    QList<int> heights;
    QList<int> tops;
    Estimate estimates[2];
    // One line of the list's font, read where the rows are placed (the
    // height of a row not measured yet, before any of its kind is).
    int lineHeight = 0;
    int measuredWidth = -1;
    bool filling = false;
    QList<QPointer<QObject>> watchedAreas;
};

} // namespace penmark::ui
