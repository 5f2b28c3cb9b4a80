/*
 * Turns the view model's rows of documents into record objects that a list view can bind its cells
 * to. Reset swaps the held collection together with its connections, refresh rebuilds the whole
 * list of records, and Count and ItemAt answer from that list, not from the rows themselves.
 */
#include "app/pages/lists/DocumentItemSource.h"

#include <QLocale>

namespace penmark {

DocumentItem::DocumentItem(DocumentListItem row, QObject* parent)
    : QObject(parent)
    , row(std::move(row))
{
}

QString DocumentItem::FourthValue() const
{
    return DocumentListViewModel::MapStatusText(row.Text4());
}

QString DocumentItem::FifthValue() const
{
    if (!row.Date().isValid())
        return QString();
    return QLocale().toString(row.Date(), QLocale::ShortFormat);
}

DocumentItemSource::DocumentItemSource(QObject* parent)
    : ICollectionSource(parent)
{
}

void DocumentItemSource::Reset(std::shared_ptr<DocumentListItems> value)
{
    // Disconnected before the pointer is replaced: the old collection may live on elsewhere, and
    // its changes would still trigger refresh here.
    if (rows)
        disconnect(rows.get(), nullptr, this, nullptr);
    rows = std::move(value);
    if (rows) {
        // Any change of the rows makes every record anew: the rows are values.
        connect(rows.get(), &ObservableCollectionBase::CollectionReset, this, &DocumentItemSource::refresh);
        connect(rows.get(), &ObservableCollectionBase::ItemsInserted, this, &DocumentItemSource::refresh);
        connect(rows.get(), &ObservableCollectionBase::ItemsRemoved, this, &DocumentItemSource::refresh);
    }
    // Runs for null too, so the old records go and the view hears of it.
    refresh();
}

void DocumentItemSource::refresh()
{
    items.clear();
    if (rows) {
        items.reserve(rows->Count());
        for (const DocumentListItem& row : *rows)
            items.append(std::make_shared<DocumentItem>(row));
    }
    Q_EMIT CollectionReset();
}

int DocumentItemSource::Count() const
{
    return int(items.size());
}

std::shared_ptr<QObject> DocumentItemSource::ItemAt(int index) const
{
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

} // namespace penmark
