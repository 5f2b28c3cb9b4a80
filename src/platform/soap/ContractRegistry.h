#pragma once

#include "platform/soap/DataContract.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <memory>

namespace penmark::soap {

// The contract classes known by name: creates a record from its class name
// (the data-contract name of its description).
class ContractRegistry
{
public:
    ContractRegistry(std::initializer_list<const ContractDescription*> types);

    // Null when no class of that name is registered.
    const ContractDescription* Find(QStringView name) const;
    // A new empty record of the named class; throws penmark::Error for an
    // unknown name.
    std::shared_ptr<DataContract> Create(QStringView name) const;
    // Every registered class, in registration order.
    const QList<const ContractDescription*>& All() const { return m_types; }

private:
    QList<const ContractDescription*> m_types;
    QHash<QString, const ContractDescription*> m_byName;
};

} // namespace penmark::soap
