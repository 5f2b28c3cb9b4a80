#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace penmark {

class ItemRecord;

using ItemList = QList<std::shared_ptr<ItemRecord>>;

// What ItemsViewModel needs of the page that shows it. The page implements
// it and hands itself to ItemsViewModel::SetPage; a page that is a
// ui::ContentPage is kept alive while the view model's processing run is
// on it, and a page that is a QObject is forgotten when it is destroyed.
class IItemsPage
{
public:
    virtual ~IItemsPage() = default;

    // The view model's list changed: show `items` (null: leave the list as
    // it is), rebuilding the list even when it is the list already shown.
    virtual void RebindItems(std::shared_ptr<const ItemList> items) = 0;
    // A one-button alert; completes when it is dismissed.
    virtual QCoro::Task<void> DisplayAlertAsync(QString title, QString message, QString cancel) = 0;
    // A two-button question; true when `accept` was chosen.
    virtual QCoro::Task<bool> DisplayConfirmAsync(QString title, QString message, QString accept,
                                                  QString cancel) = 0;
};

} // namespace penmark
