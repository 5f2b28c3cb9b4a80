#pragma once

#include "app/foundation/ObservableRangeCollection.h"
#include "platform/ui/ICollectionSource.h"

#include <QPointer>

#include <memory>
#include <type_traits>

namespace penmark {

// Shows an observable collection of records (QObjects held by shared
// pointer) to a list view: Count and ItemAt read the collection, and its
// collection signals are passed on. The collection is not owned; once it is
// destroyed the source is empty and announces a reset.
template<typename T>
class ObservableCollectionSource : public ui::ICollectionSource
{
    static_assert(std::is_base_of_v<QObject, T>, "the records of a list are QObjects");

public:
    explicit ObservableCollectionSource(ObservableRangeCollection<std::shared_ptr<T>>* collection,
                                        QObject* parent = nullptr)
        : ui::ICollectionSource(parent), m_collection(collection)
    {
        if (!collection)
            return;
        connect(collection, &ObservableCollectionBase::CollectionReset, this, &ICollectionSource::CollectionReset);
        connect(collection, &ObservableCollectionBase::ItemsInserted, this, &ICollectionSource::ItemsInserted);
        connect(collection, &ObservableCollectionBase::ItemsRemoved, this, &ICollectionSource::ItemsRemoved);
        connect(collection, &QObject::destroyed, this, &ICollectionSource::CollectionReset);
    }

    int Count() const override { return m_collection ? m_collection->Count() : 0; }

    std::shared_ptr<QObject> ItemAt(int index) const override
    {
        if (!m_collection || index < 0 || index >= m_collection->Count())
            return nullptr;
        return m_collection->At(index);
    }

private:
    QPointer<ObservableRangeCollection<std::shared_ptr<T>>> m_collection;
};

} // namespace penmark
