// The data-contract JSON form: each input read as a record of each of a few
// contract classes (derived classes named in __type resolved through the
// registry); what was read must write and read back.
#include "fuzz/FuzzTarget.h"

#include "fuzz/FuzzedContracts.h"
#include "platform/soap/DataContractJson.h"

PENMARK_FUZZ_TARGET(contract_json)
{
    using penmark::soap::ContractDescription;
    using penmark::soap::DataContractJson;
    penmark::fuzz::ReadAsEveryContract(
        input,
        [](const QByteArray& json, const ContractDescription& type) {
            return DataContractJson::FromJsonText(json, type, &penmark::ServiceContracts());
        },
        [](const penmark::soap::DataContract& record) { return DataContractJson::ToJsonText(record); }, "JSON");
}
