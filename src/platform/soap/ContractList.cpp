/*
 * Checks at run time that an item given to the untyped list belongs to the item class or a class
 * derived from it.
 */
#include "platform/soap/ContractList.h"

#include "platform/core/Error.h"

namespace penmark::soap {

ContractList::ContractList(const ContractDescription& itemType)
    : m_itemType(&itemType)
{
}

ContractList::~ContractList() = default;

void ContractList::AppendItem(std::shared_ptr<DataContract> item)
{
    // A null item skips the check and becomes a null entry.
    if (item && !item->ContractType().IsA(*m_itemType)) {
        throw Error(QStringLiteral("A %1 cannot be an item of a list of %2.")
                        .arg(item->ContractType().Name(), m_itemType->Name()));
    }
    m_items.append(std::move(item));
}

} // namespace penmark::soap
