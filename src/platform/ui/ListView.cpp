#include "platform/ui/ListView.h"

#include <QAbstractScrollArea>
#include <QFrame>
#include <QMouseEvent>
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
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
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
    column->addStretch(1);
    setWidget(container);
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
    if (source)
        disconnect(source, nullptr, this, nullptr);
    source = value;
    if (source) {
        connect(source, &ICollectionSource::CollectionReset, this, &ListView::Rebuild);
        connect(source, &ICollectionSource::ItemsInserted, this, &ListView::Rebuild);
        connect(source, &ICollectionSource::ItemsRemoved, this, &ListView::Rebuild);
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

void ListView::SetGroupItems(GroupItemsAccessor accessor)
{
    groupItems = std::move(accessor);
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
    height = std::max(0, height);
    if (rowHeight == height)
        return;
    rowHeight = height;
    Rebuild();
}

int ListView::ContentHeight() const
{
    if (uniform())
        return int(rows.size()) * rowHeight;
    int total = 0;
    for (QWidget* cell : cells)
        total += cell->sizeHint().height();
    return total;
}

bool ListView::uniform() const
{
    return rowHeight > 0 && !grouped;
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
    if (selected == item)
        return;
    selected = item;
    updateHighlight();
    Q_EMIT SelectedItemChanged();
}

ListView::Item ListView::ItemOf(const QObject* widget)
{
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
    if (!uniform())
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
    if (!rowCells.at(index)) {
        QWidget* cell = makeCell(rows.at(index), false, itemTemplate);
        cell->setGeometry(0, index * rowHeight, container->width(), rowHeight);
        cell->show();
        rowCells[index] = cell;
        updateHighlight();
    }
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
    container->setMinimumHeight(0);

    if (source && uniform()) {
        const int count = source->Count();
        rows.reserve(count);
        for (int index = 0; index < count; ++index)
            rows.append(source->ItemAt(index));
        rowCells.fill(nullptr, count);
        container->setMinimumHeight(count * rowHeight);
        fillVisible();
    } else if (source) {
        const int count = source->Count();
        for (int index = 0; index < count; ++index) {
            const Item item = source->ItemAt(index);
            if (!grouped) {
                addCell(item, false, itemTemplate);
                continue;
            }
            addCell(item, true, headerTemplate);
            if (groupItems) {
                for (const Item& member : groupItems(item))
                    addCell(member, false, itemTemplate);
            }
        }
    }

    if (selected && !CellFor(selected)) {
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
            cell->layout()->addWidget(content);
    }
    if (!header)
        cell->installEventFilter(this);
    return cell;
}

QWidget* ListView::addCell(const Item& item, bool header, const CellTemplate& factory)
{
    QWidget* cell = makeCell(item, header, factory);
    column->insertWidget(column->count() - 1, cell);
    cells.append(cell);
    return cell;
}

void ListView::fillVisible()
{
    if (!uniform() || rows.isEmpty() || !container->isVisible())
        return;
    // The part of the rows on screen, clipped by every scroll area around.
    const QRect shown = container->visibleRegion().boundingRect();
    if (shown.isEmpty())
        return;
    // A few rows beyond each edge, so that a small scroll step finds them built.
    constexpr int spare = 2;
    const int first = std::max(0, shown.top() / rowHeight - spare);
    const int last = std::min(int(rows.size()) - 1, shown.bottom() / rowHeight + spare);
    for (int index = first; index <= last; ++index)
        CellAt(index);
}

void ListView::placeCells()
{
    for (int index = 0; index < rowCells.size(); ++index) {
        if (QWidget* cell = rowCells.at(index))
            cell->setGeometry(0, index * rowHeight, container->width(), rowHeight);
    }
}

void ListView::watchScrollAreas()
{
    // Scrolling or resizing any scroll area around the list can bring rows into view.
    for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(parent);
        if (!area)
            continue;
        bool known = false;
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
    watchScrollAreas();
    fillVisible();
}

void ListView::updateHighlight()
{
    for (QWidget* widget : Cells()) {
        auto* cell = static_cast<ListCell*>(widget);
        const bool on = !cell->header && selected && cell->item == selected;
        cell->setAutoFillBackground(on);
        cell->setBackgroundRole(on ? QPalette::Highlight : QPalette::NoRole);
    }
}

bool ListView::eventFilter(QObject* watchedObject, QEvent* event)
{
    if (watchedObject == container || !dynamic_cast<ListCell*>(watchedObject)) {
        if (event->type() == QEvent::Resize && watchedObject == container)
            placeCells();
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            fillVisible();
        return QScrollArea::eventFilter(watchedObject, event);
    }
    QObject* watched = watchedObject;
    if (event->type() == QEvent::MouseButtonRelease && isEnabled()) {
        auto* cell = dynamic_cast<ListCell*>(watched);
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (cell && mouse->button() == Qt::LeftButton && cell->rect().contains(mouse->position().toPoint())) {
            const Item item = cell->item;
            SetSelectedItem(item);
            Q_EMIT ItemTapped(item);
            return true;
        }
    }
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
    SetItemsSource(qobject_cast<ICollectionSource*>(value));
}

QVariant ListView::SelectedItemValue() const
{
    return selected ? QVariant::fromValue(selected) : QVariant();
}

void ListView::SetSelectedItemValue(const QVariant& value)
{
    SetSelectedItem(value.value<Item>());
}

} // namespace penmark::ui
