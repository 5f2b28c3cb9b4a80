// The data-contract JSON form: each input read as a record of each of a few
// contract classes. A record that was read is written again, and what the
// writer makes must read back.
#include "fuzz/FuzzTarget.h"

#include "fuzz/FuzzedContracts.h"
#include "platform/soap/DataContractJson.h"

#include <stdexcept>

PENMARK_FUZZ_TARGET(contract_json)
{
    using penmark::soap::DataContractJson;
    for (const penmark::soap::ContractDescription* type : penmark::fuzz::FuzzedContracts()) {
        penmark::fuzz::Attempt([&] {
            const auto record = DataContractJson::FromJsonText(input, *type);
            if (!record)
                return;
            const QByteArray written = DataContractJson::ToJsonText(*record);
            try {
                DataContractJson::FromJsonText(written, *type);
            } catch (const penmark::Error& error) {
                throw std::logic_error(std::string("A record read from JSON does not read back: ") + error.what());
            }
        });
    }
}
