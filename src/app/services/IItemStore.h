#pragma once

#include "app/models/StoreItem.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace penmark {

using StoreItemList = QList<std::shared_ptr<StoreItem>>;

// The application's data store of items, found through the UI layer's
// service lookup (ui::DependencyService). Every operation completes before
// it returns. Main thread only.
class IItemStore
{
public:
    virtual ~IItemStore() = default;

    // Each answers true; a null item changes nothing.
    virtual QCoro::Task<bool> AddItemAsync(std::shared_ptr<StoreItem> item) = 0;
    virtual QCoro::Task<bool> UpdateItemAsync(std::shared_ptr<StoreItem> item) = 0;
    virtual QCoro::Task<bool> DeleteItemAsync(std::shared_ptr<StoreItem> item) = 0;
    // The first item with this identifier, or null.
    virtual QCoro::Task<std::shared_ptr<StoreItem>> GetItemAsync(QString id) = 0;
    // The store's own list (not a copy): later changes show in it.
    virtual QCoro::Task<std::shared_ptr<StoreItemList>> GetItemsAsync() = 0;
    // Answer true and do nothing else.
    virtual QCoro::Task<bool> NoOpAAsync() = 0;
    virtual QCoro::Task<bool> NoOpBAsync() = 0;
};

} // namespace penmark
