// The data-contract XML form: each input read as a record of each of a few
// contract classes; what was read must write and read back.
#include "fuzz/FuzzTarget.h"

#include "fuzz/FuzzedContracts.h"
#include "platform/soap/DataContractXml.h"

PENMARK_FUZZ_TARGET(contract_xml)
{
    using penmark::soap::DataContractXml;
    penmark::fuzz::ReadAsEveryContract(
        input, [](const QByteArray& xml, const auto& type) { return DataContractXml::FromXml(xml, type); },
        [](const auto& record) { return DataContractXml::ToXml(record); }, "XML");
}
