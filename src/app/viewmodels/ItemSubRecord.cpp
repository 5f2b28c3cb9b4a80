/*
 * Stores a sub-item's texts by move and its owner in a QPointer, so Owner() turns null when the
 * view model is destroyed.
 */
#include "app/viewmodels/ItemSubRecord.h"

#include "app/viewmodels/ItemsViewModel.h"

namespace penmark {

ItemSubRecord::ItemSubRecord(ItemsViewModel* owner, QString text, QString label, QString statusText)
    : m_owner(owner)
    , m_text(std::move(text))
    , m_label(std::move(label))
    , m_statusText(std::move(statusText))
{
}

ItemsViewModel* ItemSubRecord::Owner() const
{
    return m_owner.data();
}

} // namespace penmark
