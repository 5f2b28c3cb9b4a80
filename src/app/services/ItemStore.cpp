/*
 * Holds the items in one shared in-memory list that is filled on first use. Each operation on
 * items calls EnsureSeeded before it touches the list, so m_items is never null past that call.
 * Update, delete and lookup then find their target through indexOf, which walks the list and
 * compares identifiers with sameId. No coroutine here awaits anything, so each runs straight
 * through without letting other work in between.
 */
#include "app/services/ItemStore.h"

#include <QUuid>

#include <array>
#include <utility>

namespace penmark {

namespace {

// The texts and descriptions of the six sample items (all different).
const std::array<std::pair<const char*, const char*>, 6> SampleItems{{
    {"First sample item", "The first item of the sample list."},
    {"Second sample item", "The second item of the sample list."},
    {"Third sample item", "The third item of the sample list."},
    {"Fourth sample item", "The fourth item of the sample list."},
    {"Fifth sample item", "The fifth item of the sample list."},
    {"Sixth sample item", "The sixth item of the sample list."},
}};

// Identifiers compare as exact texts; two missing identifiers are equal, a
// missing one never equals a present one (even an empty one).
bool sameId(const QString& a, const QString& b)
{
    // QString's == treats a null and an empty string as equal, so the null check has to come
    // first: QString() against "" gives false here, where == alone would give true.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

} // namespace

ItemStore::ItemStore() = default;
ItemStore::~ItemStore() = default;

void ItemStore::EnsureSeeded()
{
    // The flag decides, not the list's length, so a store emptied by deletions is not filled
    // again.
    if (m_seeded)
        return;
    m_items = std::make_shared<StoreItemList>();
    for (const auto& [text, description] : SampleItems) {
        auto item = std::make_shared<StoreItem>();
        // The identifiers are random, so the samples get different ones in each store and each
        // run.
        item->SetId(QUuid::createUuid().toString(QUuid::WithoutBraces));
        item->SetText(QString::fromUtf8(text));
        item->SetDescription(QString::fromUtf8(description));
        m_items->append(std::move(item));
    }
    m_seeded = true;
}

qsizetype ItemStore::indexOf(const QString& id) const
{
    if (!m_items)
        return -1;
    for (qsizetype i = 0; i < m_items->size(); ++i) {
        if (sameId(m_items->at(i)->Id(), id))
            return i;
    }
    return -1;
}

QCoro::Task<bool> ItemStore::AddItemAsync(std::shared_ptr<StoreItem> item)
{
    EnsureSeeded();
    // Identifiers are not checked for duplicates: a second item with the same one stays hidden
    // from indexOf until the first is gone.
    if (item)
        m_items->append(std::move(item));
    co_return true;
}

QCoro::Task<bool> ItemStore::UpdateItemAsync(std::shared_ptr<StoreItem> item)
{
    EnsureSeeded();
    if (item) {
        // The search must run before the append, or an unknown item would find itself. With
        // identifiers A, B, C, updating B leaves A, C, B. Of several items sharing the identifier,
        // one is removed.
        if (const qsizetype found = indexOf(item->Id()); found >= 0)
            m_items->removeAt(found);
        m_items->append(std::move(item));
    }
    co_return true;
}

QCoro::Task<bool> ItemStore::DeleteItemAsync(std::shared_ptr<StoreItem> item)
{
    EnsureSeeded();
    if (item) {
        // The match is by identifier, so the given object need not be the stored one. An unknown
        // identifier leaves the list as it is.
        if (const qsizetype found = indexOf(item->Id()); found >= 0)
            m_items->removeAt(found);
    }
    co_return true;
}

QCoro::Task<std::shared_ptr<StoreItem>> ItemStore::GetItemAsync(QString id)
{
    EnsureSeeded();
    const qsizetype found = indexOf(id);
    co_return found >= 0 ? m_items->at(found) : nullptr;
}

QCoro::Task<std::shared_ptr<StoreItemList>> ItemStore::GetItemsAsync()
{
    EnsureSeeded();
    // A copy made here: GCC 12 moves from a member named in co_return.
    std::shared_ptr<StoreItemList> items = m_items;
    co_return items;
}

QCoro::Task<bool> ItemStore::NoOpAAsync()
{
    co_return true;
}

QCoro::Task<bool> ItemStore::NoOpBAsync()
{
    co_return true;
}

} // namespace penmark
