/*
 * Groups two texts and a flag as a service 1 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Value216 is a bool, as it is in Service1Record45 and Service1Record47.
#define PENMARK_FIELDS_Service1Record57(F) \
    F(Value201, QString) \
    F(Value216, bool)    \
    F(Value244, QString)

// Record of the service 1 description.
class Service1Record57 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record57, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record57)
};

} // namespace penmark
