#pragma once

#include "platform/soap/DataContract.h"
#include "service_client/contracts/ServiceContracts.h"

#include <QString>

#include <stdexcept>
#include <vector>

namespace penmark::fuzz {

// The contract classes the data-contract targets read every input as, found
// through the registry. Between them they hold every field kind: lists,
// nested records, bytes, texts, integers, booleans, floats, enumerations,
// date-times with and without a value, nullable integers.
inline const std::vector<const soap::ContractDescription*>& FuzzedContracts()
{
    static const std::vector<const soap::ContractDescription*> types = [] {
        std::vector<const soap::ContractDescription*> found;
        for (const char* name : {"Service1Record17", "Service1Record18", "Service1Record06", "Service1Record27",
                                 "Service1Record12", "Service1Record36"}) {
            const soap::ContractDescription* type = ServiceContracts().Find(QString::fromLatin1(name));
            if (!type)
                throw std::logic_error(std::string("No contract class is registered as ") + name);
            found.push_back(type);
        }
        return found;
    }();
    return types;
}

} // namespace penmark::fuzz
