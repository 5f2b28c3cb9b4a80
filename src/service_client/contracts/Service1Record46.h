/*
 * Pairs two texts as a service 1 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Value003 is a plain text here, not the Service1Record04 pointer it is in Service1Record44.
#define PENMARK_FIELDS_Service1Record46(F) \
    F(Value236, QString) \
    F(Value003, QString)

// Record of the service 1 description.
class Service1Record46 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record46, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record46)
};

} // namespace penmark
