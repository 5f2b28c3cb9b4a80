#pragma once

#include "platform/core/NotifyPropertyChanged.h"

#include <QString>

namespace penmark {

// What a list view observes of an observable collection, independent of the
// item type. Besides the collection signals, PropertyChanged announces
// CountProperty and IndexerProperty where the collection's count or items
// changed.
//
// Changing the collection from inside a handler of one of its collection
// signals is refused (penmark::Error), so a handler never sees a list that
// moved under it.
class ObservableCollectionBase : public NotifyPropertyChanged
{
    Q_OBJECT

public:
    static const QString CountProperty;   // "Count"
    static const QString IndexerProperty; // "Item[]"

    explicit ObservableCollectionBase(QObject* parent = nullptr);
    ~ObservableCollectionBase() override;

    virtual int Count() const = 0;

Q_SIGNALS:
    // The whole content may have changed: read it again.
    void CollectionReset();
    // `count` items were inserted at `first` (count may be 0 after an empty range).
    void ItemsInserted(int first, int count);
    // `count` items were removed starting at `first`.
    void ItemsRemoved(int first, int count);

protected:
    // Throws penmark::Error while a collection signal is being delivered.
    void CheckReentrancy() const;

    // Raise the collection signals with the re-entrancy guard held.
    void RaiseReset();
    void RaiseInserted(int first, int count);
    void RaiseRemoved(int first, int count);
    // PropertyChanged for CountProperty and IndexerProperty.
    void RaiseCountAndIndexer();

private:
    int m_notifying = 0;
};

} // namespace penmark
