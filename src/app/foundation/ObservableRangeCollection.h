#pragma once

#include "app/foundation/ObservableCollectionBase.h"

#include <QList>

#include <utility>

namespace penmark {

// How AddRange announces its items.
enum class NotifyMode
{
    Add,   // one ItemsInserted(start, count)
    Reset, // one CollectionReset
};

// An observable list whose range operations announce a whole batch with one
// notification instead of one per item, so a bound list view refreshes once.
// Single-item changes announce themselves one by one, with the count and
// indexer property changes. Used on the main thread.
template<typename T>
class ObservableRangeCollection : public ObservableCollectionBase
{
public:
    ObservableRangeCollection() = default;
    explicit ObservableRangeCollection(QList<T> items)
        : m_items(std::move(items))
    {
    }

    int Count() const override { return static_cast<int>(m_items.size()); }
    const T& At(int index) const { return m_items.at(index); }
    const QList<T>& Items() const { return m_items; }
    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

    // Single-item changes.
    void Add(T item) { Insert(Count(), std::move(item)); }

    void Insert(int index, T item)
    {
        CheckReentrancy();
        m_items.insert(index, std::move(item));
        RaiseCountAndIndexer();
        RaiseInserted(index, 1);
    }

    void RemoveAt(int index)
    {
        CheckReentrancy();
        m_items.removeAt(index);
        RaiseCountAndIndexer();
        RaiseRemoved(index, 1);
    }

    // Removes the first item equal to `item`; answers whether one was found.
    bool Remove(const T& item)
    {
        const auto index = m_items.indexOf(item);
        if (index < 0)
            return false;
        RemoveAt(static_cast<int>(index));
        return true;
    }

    void Clear()
    {
        CheckReentrancy();
        m_items.clear();
        RaiseCountAndIndexer();
        RaiseReset();
    }

    // Appends the items, then raises the count and indexer changes and one
    // collection notification (ItemsInserted at the old count, or
    // CollectionReset) even when `items` is empty.
    void AddRange(const QList<T>& items, NotifyMode mode = NotifyMode::Add)
    {
        CheckReentrancy();
        const int start = Count();
        m_items.append(items);
        RaiseCountAndIndexer();
        if (mode == NotifyMode::Reset)
            RaiseReset();
        else
            RaiseInserted(start, static_cast<int>(items.size()));
    }

    // Removes the first equal item for each of `items` (absent ones are
    // ignored), then raises one CollectionReset and nothing else.
    void RemoveRange(const QList<T>& items)
    {
        for (const T& item : items) {
            const auto index = m_items.indexOf(item);
            if (index >= 0)
                m_items.removeAt(index);
        }
        RaiseReset();
    }

    // The collection then holds exactly `items`: count and indexer changes
    // and one CollectionReset.
    void ReplaceRange(const QList<T>& items)
    {
        m_items.clear();
        AddRange(items, NotifyMode::Reset);
    }

    void Replace(T item) { ReplaceRange(QList<T>{std::move(item)}); }

private:
    QList<T> m_items;
};

} // namespace penmark
