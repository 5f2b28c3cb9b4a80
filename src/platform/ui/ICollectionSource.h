#pragma once

#include <QMetaType>
#include <QObject>

#include <memory>

namespace penmark::ui {

// A list of item records that tells its views about changes. The list view
// reads it through Count/ItemAt and rebuilds on its signals. A collection of
// the application (an observable collection of records) implements it, or is
// wrapped by an adapter that does.
class ICollectionSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~ICollectionSource() override = default;

    virtual int Count() const = 0;
    // The record at `index` (0 <= index < Count()), or null when out of range.
    virtual std::shared_ptr<QObject> ItemAt(int index) const = 0;

Q_SIGNALS:
    // Everything may have changed (cleared, replaced, reordered).
    void CollectionReset();
    // Records [first, first + count) are new.
    void ItemsInserted(int first, int count);
    // Records [first, first + count) were removed (indices before removal).
    void ItemsRemoved(int first, int count);
};

} // namespace penmark::ui

// Records travel in QVariant through bindings (a list's selected item).
Q_DECLARE_METATYPE(std::shared_ptr<QObject>)
