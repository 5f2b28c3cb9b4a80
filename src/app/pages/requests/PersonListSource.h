#pragma once

#include "app/foundation/ObservableRangeCollection.h"
#include "app/models/SharedRecord16.h"
#include "platform/ui/ICollectionSource.h"

#include <QList>
#include <QObject>

#include <memory>

namespace penmark {

// Shows a collection of person records to a list view. The list view needs
// each record as an object it can hold and hand back (a cell's record, the
// selected item), so every person is wrapped in a PersonListSource::Item,
// made anew whenever the collection changes. The collection is shared, not
// copied: its changes reach the list as they happen.
class PersonListSource : public ui::ICollectionSource
{
    Q_OBJECT

public:
    // One person as the list holds it.
    class Item : public QObject
    {
    public:
        explicit Item(SharedRecord16 person) : Person(std::move(person)) {}
        const SharedRecord16 Person;
    };

    explicit PersonListSource(std::shared_ptr<ObservableRangeCollection<SharedRecord16>> persons,
                              QObject* parent = nullptr);
    ~PersonListSource() override;

    int Count() const override;
    std::shared_ptr<QObject> ItemAt(int index) const override;

    // The person a list item stands for, or null for anything else.
    static const SharedRecord16* PersonOf(const std::shared_ptr<QObject>& item);

private:
    void wrap();

    std::shared_ptr<ObservableRangeCollection<SharedRecord16>> m_persons;
    QList<std::shared_ptr<QObject>> m_items;
};

} // namespace penmark
