// The data-contract XML form: each input read as a record of each of a few
// contract classes (derived classes named in i:type resolved through the
// registry); what was read must write and read back.
#include "fuzz/FuzzTarget.h"

#include "fuzz/FuzzedContracts.h"
#include "platform/soap/DataContractXml.h"

PENMARK_FUZZ_TARGET(contract_xml)
{
    using penmark::soap::ContractDescription;
    using penmark::soap::DataContractXml;
    penmark::fuzz::ReadAsEveryContract(
        input,
        [](const QByteArray& xml, const ContractDescription& type) {
            return DataContractXml::FromXml(xml, type, &penmark::ServiceContracts());
        },
        [](const penmark::soap::DataContract& record) { return DataContractXml::ToXml(record); }, "XML");
}
