#include "platform/ui/ListView.h"

#include <QFrame>
#include <QMouseEvent>
#include <QVBoxLayout>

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
    for (QWidget* widget : cells) {
        auto* cell = static_cast<ListCell*>(widget);
        if (!cell->header && cell->item == item)
            return cell;
    }
    return nullptr;
}

QList<QWidget*> ListView::Cells() const
{
    return cells;
}

void ListView::Rebuild()
{
    for (QWidget* cell : std::as_const(cells)) {
        column->removeWidget(cell);
        cell->hide();
        // A cell's button may be the sender of the change that rebuilds.
        cell->deleteLater();
    }
    cells.clear();

    if (source) {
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

QWidget* ListView::addCell(const Item& item, bool header, const CellTemplate& factory)
{
    auto* cell = new ListCell(item, header, container);
    if (factory) {
        if (QWidget* content = factory(item, cell))
            cell->layout()->addWidget(content);
    }
    if (!header)
        cell->installEventFilter(this);
    column->insertWidget(column->count() - 1, cell);
    cells.append(cell);
    return cell;
}

void ListView::updateHighlight()
{
    for (QWidget* widget : std::as_const(cells)) {
        auto* cell = static_cast<ListCell*>(widget);
        const bool on = !cell->header && selected && cell->item == selected;
        cell->setAutoFillBackground(on);
        cell->setBackgroundRole(on ? QPalette::Highlight : QPalette::NoRole);
    }
}

bool ListView::eventFilter(QObject* watched, QEvent* event)
{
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
