/*
 * Flattens a class hierarchy into one field table when a description is constructed. Field
 * pointers, names and namespaces sit in parallel vectors, so one index serves all three.
 */
#include "platform/soap/DataContract.h"

namespace penmark::soap {

ContractDescription::ContractDescription(QLatin1String name, QLatin1String ns, const ContractDescription* base,
                                         std::initializer_list<FieldDescription> fields,
                                         std::shared_ptr<DataContract> (*create)())
    : m_name(name)
    , m_ns(ns)
    , m_base(base)
    , m_ownFields(fields)
    , m_create(create)
{
    // The base must already be constructed, since its tables are copied here, which puts base
    // fields first.
    if (m_base) {
        m_allFields = m_base->m_allFields;
        m_fieldNames = m_base->m_fieldNames;
        m_fieldNamespaces = m_base->m_fieldNamespaces;
    }
    for (const FieldDescription& field : m_ownFields) {
        // Points into m_ownFields, which must not be resized afterwards.
        m_allFields.push_back(&field);
        m_fieldNames.push_back(QString(field.name));
        m_fieldNamespaces.push_back(m_ns);
    }
}

qsizetype ContractDescription::FindField(QStringView name, std::size_t from) const
{
    const std::size_t count = m_fieldNames.size();
    // With 5 fields and `from` 3, the order tried is 3, 4, 0, 1, 2.
    for (std::size_t i = from; i < count; ++i) {
        if (m_fieldNames[i] == name)
            return qsizetype(i);
    }
    for (std::size_t i = 0; i < from && i < count; ++i) {
        if (m_fieldNames[i] == name)
            return qsizetype(i);
    }
    return -1;
}

bool ContractDescription::IsA(const ContractDescription& other) const
{
    for (const ContractDescription* type = this; type; type = type->m_base) {
        // Classes are compared by the address of their description, not by name.
        if (type == &other)
            return true;
    }
    return false;
}

DataContract::DataContract() = default;

DataContract::~DataContract() = default;

} // namespace penmark::soap
