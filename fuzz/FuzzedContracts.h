#pragma once

#include "fuzz/FuzzTarget.h"
#include "platform/soap/DataContract.h"
#include "service_client/contracts/ServiceContracts.h"

#include <QString>

#include <memory>
#include <stdexcept>
#include <string>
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

// Reads `input` as a record of each fuzzed class with `read(bytes, type)`. A
// record that was read is written with `write(record)`, and what the writer
// makes must read back: where it does not, the form (`formName`) loses data.
template<class Read, class Write>
void ReadAsEveryContract(const QByteArray& input, Read read, Write write, const char* formName)
{
    for (const soap::ContractDescription* type : FuzzedContracts()) {
        Attempt([&] {
            const std::shared_ptr<soap::DataContract> record = read(input, *type);
            if (!record)
                return;
            const QByteArray written = write(*record);
            try {
                read(written, *type);
            } catch (const Error& error) {
                throw std::logic_error(std::string("A record read from ") + formName
                                       + " does not read back: " + error.what());
            }
        });
    }
}

} // namespace penmark::fuzz
