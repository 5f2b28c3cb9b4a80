/*
 * Wraps a single text as a service 1 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// A further field needs a backslash after this entry to stay in the list.
#define PENMARK_FIELDS_Service1Record50(F) \
    F(Value128, QString)

// Record of the service 1 description.
class Service1Record50 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record50, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record50)
};

} // namespace penmark
