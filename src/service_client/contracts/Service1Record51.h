/*
 * Wraps a single text as a service 1 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Value003 is a QString here, not a nested Service1Record04 as in Service1Record24.
#define PENMARK_FIELDS_Service1Record51(F) \
    F(Value003, QString)

// Record of the service 1 description.
class Service1Record51 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record51, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record51)
};

} // namespace penmark
