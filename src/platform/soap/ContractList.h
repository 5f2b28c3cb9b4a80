#pragma once

#include "platform/soap/DataContract.h"

#include <QList>

#include <memory>

namespace penmark::soap {

// An ordered list of records of one contract class, as a list property holds
// it. Lists are shared objects: a property compares them by identity. Items
// may be null. The serializers use this untyped face; code uses RecordList<T>.
class ContractList
{
public:
    explicit ContractList(const ContractDescription& itemType);
    virtual ~ContractList();

    const ContractDescription& ItemType() const { return *m_itemType; }
    qsizetype Count() const { return m_items.size(); }
    const std::shared_ptr<DataContract>& ItemAt(qsizetype index) const { return m_items.at(index); }
    // Throws penmark::Error when the item is not of the item class (or derived).
    void AppendItem(std::shared_ptr<DataContract> item);

protected:
    const ContractDescription* m_itemType;
    QList<std::shared_ptr<DataContract>> m_items;
};

// The list of a list property whose items are of contract class T.
template<class T>
class RecordList final : public ContractList
{
public:
    RecordList()
        : ContractList(T::Description())
    {
    }

    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    // Bounds-checked (Q_ASSERT in debug builds, as QList::at).
    std::shared_ptr<T> at(qsizetype index) const { return std::static_pointer_cast<T>(m_items.at(index)); }
    void append(std::shared_ptr<T> item) { m_items.append(std::move(item)); }
    void insert(qsizetype index, std::shared_ptr<T> item) { m_items.insert(index, std::move(item)); }
    void removeAt(qsizetype index) { m_items.removeAt(index); }
    void clear() { m_items.clear(); }

    class const_iterator
    {
    public:
        using Inner = typename QList<std::shared_ptr<DataContract>>::const_iterator;
        explicit const_iterator(Inner inner)
            : m_inner(inner)
        {
        }
        std::shared_ptr<T> operator*() const { return std::static_pointer_cast<T>(*m_inner); }
        const_iterator& operator++()
        {
            ++m_inner;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_inner == other.m_inner; }

    private:
        Inner m_inner;
    };

    const_iterator begin() const { return const_iterator(m_items.cbegin()); }
    const_iterator end() const { return const_iterator(m_items.cend()); }
};

// The type of a list property with items of class T.
template<class T>
using RecordListPtr = std::shared_ptr<RecordList<T>>;

} // namespace penmark::soap
