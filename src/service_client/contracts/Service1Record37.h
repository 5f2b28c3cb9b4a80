/*
 * Pairs two texts as a service 1 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Both fields have the same type, so the compiler does not notice if their values are swapped.
#define PENMARK_FIELDS_Service1Record37(F) \
    F(Value210, QString) \
    F(Value211, QString)

// Record of the service 1 description.
class Service1Record37 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record37, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record37)
};

} // namespace penmark
