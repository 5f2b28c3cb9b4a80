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
// Uniform rows (RowHeight above 0, lists that are not grouped): every cell
// is exactly that high and is built only once it comes into view, in the
// list's own viewport or in the scroll areas around the list (a list made
// as tall as its rows inside a scrolling page). A long list then costs only
// the cells on screen; cells once built stay until the next rebuild.
class ListView : public QScrollArea
{
    Q_OBJECT
    Q_PROPERTY(QObject* ItemsSource READ ItemsSourceObject WRITE SetItemsSourceObject NOTIFY ItemsSourceChanged)
    Q_PROPERTY(QVariant SelectedItem READ SelectedItemValue WRITE SetSelectedItemValue NOTIFY SelectedItemChanged)

public:
    using Item = std::shared_ptr<QObject>;
    using CellTemplate = std::function<QWidget*(const Item& item, QWidget* parent)>;
    using GroupItemsAccessor = std::function<QList<Item>(const Item& group)>;

    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    // The source is not owned; the list empties when it is destroyed.
    ICollectionSource* ItemsSource() const;
    void SetItemsSource(ICollectionSource* source);

    void SetItemTemplate(CellTemplate factory);
    void SetGroupHeaderTemplate(CellTemplate factory);
    void SetGroupItems(GroupItemsAccessor accessor);

    bool IsGrouped() const;
    void SetIsGrouped(bool grouped);

    // The height of every cell (0, the default: each cell its own height,
    // all built at once). Setting it rebuilds.
    int RowHeight() const;
    void SetRowHeight(int height);
    // The height the rows take together (uniform rows: count x RowHeight;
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
    // (uniform rows: the ones that came into view).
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

private:
    QWidget* addCell(const Item& item, bool header, const CellTemplate& factory);
    QWidget* makeCell(const Item& item, bool header, const CellTemplate& factory);
    bool uniform() const;
    // Uniform rows: builds the cells in view and places the built ones.
    void fillVisible();
    void placeCells();
    void watchScrollAreas();
    void updateHighlight();

    QPointer<ICollectionSource> source;
    CellTemplate itemTemplate;
    CellTemplate headerTemplate;
    GroupItemsAccessor groupItems;
    bool grouped = false;
    Item selected;
    QWidget* container = nullptr;
    QVBoxLayout* column = nullptr;
    QList<QWidget*> cells;
    int rowHeight = 0;
    // Uniform rows: the records in source order and their cells (null until built).
    QList<Item> rows;
    QList<QWidget*> rowCells;
    QList<QPointer<QObject>> watchedAreas;
};

} // namespace penmark::ui
