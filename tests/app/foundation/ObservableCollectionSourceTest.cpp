// An observable collection shown to a list view through the collection source.
#include "app/foundation/ObservableCollectionSource.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace penmark;

// The spies watch the source, not the collection, so each count below shows that a change was
// passed on.
TEST(ObservableCollectionSource, ReadsTheCollectionAndForwardsItsSignals)
{
    auto collection = std::make_unique<ObservableRangeCollection<std::shared_ptr<QObject>>>();
    auto first = std::make_shared<QObject>();
    collection->Add(first);
    ObservableCollectionSource<QObject> source(collection.get());
    QSignalSpy inserted(&source, &ui::ICollectionSource::ItemsInserted);
    QSignalSpy removed(&source, &ui::ICollectionSource::ItemsRemoved);
    QSignalSpy reset(&source, &ui::ICollectionSource::CollectionReset);

    EXPECT_EQ(source.Count(), 1);
    EXPECT_EQ(source.ItemAt(0), first);
    // With one item, indexes 1 and -1 both miss and give null instead of an error.
    EXPECT_EQ(source.ItemAt(1), nullptr);
    EXPECT_EQ(source.ItemAt(-1), nullptr);

    collection->AddRange({std::make_shared<QObject>(), std::make_shared<QObject>()});
    ASSERT_EQ(inserted.size(), 1);
    // The arguments are the first new index and the number of items: one item was present, so the
    // two new ones start at 1.
    EXPECT_EQ(inserted.at(0), (QVariantList{1, 2}));
    collection->RemoveAt(0);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0), (QVariantList{0, 1}));
    collection->ReplaceRange({first});
    EXPECT_EQ(reset.size(), 1);

    // A destroyed collection leaves an empty source that says so.
    collection.reset();
    // The replacement raised the first reset, and the destruction adds the second.
    EXPECT_EQ(reset.size(), 2);
    EXPECT_EQ(source.Count(), 0);
    EXPECT_EQ(source.ItemAt(0), nullptr);
}
