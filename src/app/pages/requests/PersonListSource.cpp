/*
 * Keeps a list of wrapper objects parallel to the shared person collection and rebuilds it on each
 * insertion, removal or reset there, before telling the view to read it again.
 */
#include "app/pages/requests/PersonListSource.h"

namespace penmark {

PersonListSource::PersonListSource(std::shared_ptr<ObservableRangeCollection<SharedRecord16>> persons,
                                   QObject* parent)
    : ui::ICollectionSource(parent), m_persons(std::move(persons))
{
    wrap();
    if (!m_persons)
        return;
    // Any change rewraps the whole list; the view then reads it again.
    const auto changed = [this] {
        // Rewrapping comes first, because listeners may call Count and ItemAt as soon as the
        // signal arrives.
        wrap();
        Q_EMIT CollectionReset();
    };
    connect(m_persons.get(), &ObservableCollectionBase::CollectionReset, this, changed);
    connect(m_persons.get(), &ObservableCollectionBase::ItemsInserted, this, changed);
    connect(m_persons.get(), &ObservableCollectionBase::ItemsRemoved, this, changed);
}

PersonListSource::~PersonListSource() = default;

int PersonListSource::Count() const
{
    return static_cast<int>(m_items.size());
}

std::shared_ptr<QObject> PersonListSource::ItemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

const SharedRecord16* PersonListSource::PersonOf(const std::shared_ptr<QObject>& item)
{
    // The cast also yields null for a null item; the returned pointer is valid only while the item
    // lives.
    const auto* wrapped = dynamic_cast<const Item*>(item.get());
    return wrapped ? &wrapped->Person : nullptr;
}

void PersonListSource::wrap()
{
    // Items still held elsewhere survive this with their own copy of the person, but are no longer
    // the objects ItemAt returns.
    m_items.clear();
    if (!m_persons)
        return;
    for (const SharedRecord16& person : *m_persons)
        m_items.append(std::make_shared<Item>(person));
}

} // namespace penmark
