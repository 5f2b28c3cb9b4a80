/*
 * Owns the operations of a service and indexes them by name, so that an unknown or repeated name
 * fails with InvalidOperationError instead of picking some operation.
 */
#include "platform/soap/ServiceDescription.h"

#include "platform/soap/SoapErrors.h"

namespace penmark::soap {

ServiceDescription::ServiceDescription(QString ns, const ContractRegistry& knownTypes,
                                       std::vector<OperationDescription> operations)
    : m_namespace(std::move(ns))
    , m_knownTypes(&knownTypes)
    , m_operations(std::move(operations))
{
    // The index holds addresses of elements of m_operations, so the vector must be complete before
    // this loop and must not grow or be reordered afterwards.
    for (const OperationDescription& operation : m_operations) {
        if (m_byName.contains(operation.Name))
            throw InvalidOperationError(QStringLiteral("The operation name %1 is used twice.").arg(operation.Name));
        m_byName.insert(operation.Name, &operation);
    }
}

const OperationDescription& ServiceDescription::Operation(QStringView name) const
{
    const OperationDescription* operation = m_byName.value(name.toString(), nullptr);
    if (!operation)
        throw InvalidOperationError(QStringLiteral("The service has no operation named %1.").arg(name.left(80)));
    return *operation;
}

} // namespace penmark::soap
