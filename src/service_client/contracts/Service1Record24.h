/*
 * Combines a text with a nested Service1Record04 in one service 1 record.
 */
#pragma once

#include "service_client/contracts/Service1Record04.h"

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Value151 is a plain text here, not the Service1Record05 pointer it is in Service1Record18.
#define PENMARK_FIELDS_Service1Record24(F) \
    F(Value151, QString)                           \
    F(Value003, std::shared_ptr<Service1Record04>)

// Record of the service 1 description.
class Service1Record24 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record24, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record24)
};

} // namespace penmark
