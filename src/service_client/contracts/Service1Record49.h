/*
 * Wraps a single date-time as a service 1 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// The one field uses the soap::DateTime type, not a text form of the time.
#define PENMARK_FIELDS_Service1Record49(F) \
    F(Value240, soap::DateTime)

// Record of the service 1 description.
class Service1Record49 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record49, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record49)
};

} // namespace penmark
