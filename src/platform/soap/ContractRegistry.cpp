/*
 * Turns class names into descriptions and new records; it holds only pointers, so the registered
 * descriptions must outlive it.
 */
#include "platform/soap/ContractRegistry.h"

#include "platform/core/Error.h"

namespace penmark::soap {

ContractRegistry::ContractRegistry(std::initializer_list<const ContractDescription*> types)
    : m_types(types)
{
    for (const ContractDescription* type : m_types) {
        // Checked first because QHash::insert would silently replace the earlier class of that
        // name.
        if (m_byName.contains(type->Name()))
            throw Error(QStringLiteral("The contract class %1 is registered twice.").arg(type->Name()));
        m_byName.insert(type->Name(), type);
    }
}

const ContractDescription* ContractRegistry::Find(QStringView name) const
{
    return m_byName.value(name.toString(), nullptr);
}

std::shared_ptr<DataContract> ContractRegistry::Create(QStringView name) const
{
    const ContractDescription* type = Find(name);
    // Find reports an unknown name as null; here it becomes an error.
    if (!type)
        throw Error(QStringLiteral("There is no contract class named \"%1\".").arg(name.left(80)));
    return type->Create();
}

} // namespace penmark::soap
