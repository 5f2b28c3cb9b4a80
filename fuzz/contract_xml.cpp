// The data-contract XML form: each input read as a record of each of a few
// contract classes. A record that was read is written again, and what the
// writer makes must read back.
#include "fuzz/FuzzTarget.h"

#include "fuzz/FuzzedContracts.h"
#include "platform/soap/DataContractXml.h"

#include <stdexcept>

PENMARK_FUZZ_TARGET(contract_xml)
{
    using penmark::soap::DataContractXml;
    for (const penmark::soap::ContractDescription* type : penmark::fuzz::FuzzedContracts()) {
        penmark::fuzz::Attempt([&] {
            const auto record = DataContractXml::FromXml(input, *type);
            if (!record)
                return;
            const QByteArray written = DataContractXml::ToXml(*record);
            try {
                DataContractXml::FromXml(written, *type);
            } catch (const penmark::Error& error) {
                throw std::logic_error(std::string("A record read from XML does not read back: ") + error.what());
            }
        });
    }
}
