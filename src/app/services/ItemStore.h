#pragma once

#include "app/services/IItemStore.h"

namespace penmark {

// An in-memory item store: no service behind it, nothing saved. The first
// item operation fills it with six sample items (EnsureSeeded). Items are
// found by identifier (exact text equality, the first in list order);
// updating removes the item found and appends the given one, so an updated
// item moves to the end and an unknown one is added. The host registers one
// as the application's IItemStore.
class ItemStore : public IItemStore
{
public:
    ItemStore();
    ~ItemStore() override;

    QCoro::Task<bool> AddItemAsync(std::shared_ptr<StoreItem> item) override;
    QCoro::Task<bool> UpdateItemAsync(std::shared_ptr<StoreItem> item) override;
    QCoro::Task<bool> DeleteItemAsync(std::shared_ptr<StoreItem> item) override;
    QCoro::Task<std::shared_ptr<StoreItem>> GetItemAsync(QString id) override;
    QCoro::Task<std::shared_ptr<StoreItemList>> GetItemsAsync() override;
    QCoro::Task<bool> NoOpAAsync() override;
    QCoro::Task<bool> NoOpBAsync() override;

    // Fills the store with the six sample items, once; later calls do nothing.
    void EnsureSeeded();

private:
    qsizetype indexOf(const QString& id) const;

    std::shared_ptr<StoreItemList> m_items;
    bool m_seeded = false;
};

} // namespace penmark
