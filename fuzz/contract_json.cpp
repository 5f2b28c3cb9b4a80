// The data-contract JSON form: each input read as a record of each of a few
// contract classes; what was read must write and read back.
#include "fuzz/FuzzTarget.h"

#include "fuzz/FuzzedContracts.h"
#include "platform/soap/DataContractJson.h"

PENMARK_FUZZ_TARGET(contract_json)
{
    using penmark::soap::DataContractJson;
    penmark::fuzz::ReadAsEveryContract(
        input, [](const QByteArray& json, const auto& type) { return DataContractJson::FromJsonText(json, type); },
        [](const auto& record) { return DataContractJson::ToJsonText(record); }, "JSON");
}
