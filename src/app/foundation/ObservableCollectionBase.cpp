/*
 * Raises the collection signals under a counter that marks a delivery in progress. A derived
 * collection calls CheckReentrancy before it changes its items, and the Raise methods after.
 */
#include "app/foundation/ObservableCollectionBase.h"

#include "platform/core/Error.h"

namespace penmark {

const QString ObservableCollectionBase::CountProperty = QStringLiteral("Count");
const QString ObservableCollectionBase::IndexerProperty = QStringLiteral("Item[]");

namespace {
// Holds the counter up for one delivery; the destructor lowers it even when a handler throws. A
// counter, unlike a flag, keeps the outer delivery guarded when a nested one ends.
struct NotifyScope
{
    explicit NotifyScope(int& depth) : depth(depth) { ++depth; }
    ~NotifyScope() { --depth; }
    int& depth;
};
} // namespace

ObservableCollectionBase::ObservableCollectionBase(QObject* parent)
    : NotifyPropertyChanged(parent)
{
}

ObservableCollectionBase::~ObservableCollectionBase() = default;

void ObservableCollectionBase::CheckReentrancy() const
{
    if (m_notifying > 0)
        throw Error(QStringLiteral("The collection cannot be changed while it reports a change."));
}

void ObservableCollectionBase::RaiseReset()
{
    NotifyScope scope(m_notifying);
    Q_EMIT CollectionReset();
}

void ObservableCollectionBase::RaiseInserted(int first, int count)
{
    NotifyScope scope(m_notifying);
    Q_EMIT ItemsInserted(first, count);
}

void ObservableCollectionBase::RaiseRemoved(int first, int count)
{
    NotifyScope scope(m_notifying);
    Q_EMIT ItemsRemoved(first, count);
}

void ObservableCollectionBase::RaiseCountAndIndexer()
{
    // Raised without a NotifyScope: the guard covers the collection signals alone.
    OnPropertyChanged(CountProperty);
    OnPropertyChanged(IndexerProperty);
}

} // namespace penmark
