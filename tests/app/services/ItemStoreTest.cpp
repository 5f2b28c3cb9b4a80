// The in-memory item store: seeding, lookup by identifier, update and delete.
#include "app/services/ItemStore.h"

#include "support/RunTask.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace penmark;

namespace {

std::shared_ptr<StoreItem> Item(const QString& id, const QString& text = QString())
{
    auto item = std::make_shared<StoreItem>();
    item->SetId(id);
    item->SetText(text);
    return item;
}

StoreItemList Items(ItemStore& store)
{
    return *test::RunTask(store.GetItemsAsync());
}

TEST(ItemStoreTest, TheFirstItemOperationSeedsSixDistinctItemsOnce)
{
    ItemStore store;
    EXPECT_TRUE(test::RunTask(store.NoOpAAsync()));
    const auto list = test::RunTask(store.GetItemsAsync());
    ASSERT_EQ(list->size(), 6);
    QSet<QString> ids;
    QSet<QString> texts;
    for (const auto& item : *list) {
        EXPECT_EQ(item->Id().size(), 36);
        EXPECT_EQ(item->Id(), item->Id().toLower());
        ids.insert(item->Id());
        texts.insert(item->Text());
        texts.insert(item->Description());
    }
    EXPECT_EQ(ids.size(), 6);
    EXPECT_EQ(texts.size(), 12);
    // The store hands out its own list: later changes show in it.
    test::RunTask(store.AddItemAsync(Item(QStringLiteral("x"))));
    EXPECT_EQ(list->size(), 7);
    EXPECT_EQ(Items(store).first()->Id(), list->first()->Id());
}

TEST(ItemStoreTest, ItemsAreFoundByTheirIdentifierFirstInListOrder)
{
    ItemStore store;
    const auto first = Item(QStringLiteral("same"), QStringLiteral("first"));
    const auto second = Item(QStringLiteral("same"), QStringLiteral("second"));
    EXPECT_TRUE(test::RunTask(store.AddItemAsync(nullptr)));
    EXPECT_EQ(Items(store).size(), 6);
    test::RunTask(store.AddItemAsync(first));
    test::RunTask(store.AddItemAsync(second));
    EXPECT_EQ(test::RunTask(store.GetItemAsync(QStringLiteral("same"))), first);
    EXPECT_EQ(test::RunTask(store.GetItemAsync(QStringLiteral("other"))), nullptr);
    // A missing identifier finds only an item without one, never an empty one.
    test::RunTask(store.AddItemAsync(Item(QStringLiteral(""))));
    EXPECT_EQ(test::RunTask(store.GetItemAsync(QString())), nullptr);

    EXPECT_TRUE(test::RunTask(store.DeleteItemAsync(Item(QStringLiteral("same")))));
    EXPECT_EQ(test::RunTask(store.GetItemAsync(QStringLiteral("same"))), second);
    EXPECT_TRUE(test::RunTask(store.DeleteItemAsync(Item(QStringLiteral("unknown")))));
    EXPECT_EQ(Items(store).size(), 8);
}

TEST(ItemStoreTest, AnUpdateReplacesTheItemFoundAndMovesItToTheEnd)
{
    ItemStore store;
    const StoreItemList seeded = Items(store);
    const auto updated = Item(seeded.at(1)->Id(), QStringLiteral("updated"));
    EXPECT_TRUE(test::RunTask(store.UpdateItemAsync(updated)));
    const StoreItemList after = Items(store);
    ASSERT_EQ(after.size(), 6);
    EXPECT_EQ(after.last(), updated);
    EXPECT_FALSE(after.contains(seeded.at(1)));
    // An unknown identifier is added.
    test::RunTask(store.UpdateItemAsync(Item(QStringLiteral("new"))));
    EXPECT_EQ(Items(store).size(), 7);
}

} // namespace
