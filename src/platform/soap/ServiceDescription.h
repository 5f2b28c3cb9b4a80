#pragma once

#include "platform/soap/ContractRegistry.h"
#include "platform/soap/OperationDescription.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <vector>

namespace penmark::soap {

// What a channel needs to know of its service: the namespace of its messages,
// the contract classes a message may name (for records of derived classes),
// and its operations by name.
class ServiceDescription
{
public:
    ServiceDescription(QString ns, const ContractRegistry& knownTypes, std::vector<OperationDescription> operations);

    const QString& Namespace() const { return m_namespace; }
    const ContractRegistry& KnownTypes() const { return *m_knownTypes; }
    const std::vector<OperationDescription>& Operations() const { return m_operations; }
    // Throws InvalidOperationError for a name the service does not have.
    const OperationDescription& Operation(QStringView name) const;

private:
    QString m_namespace;
    const ContractRegistry* m_knownTypes;
    std::vector<OperationDescription> m_operations;
    QHash<QString, const OperationDescription*> m_byName;
};

} // namespace penmark::soap
