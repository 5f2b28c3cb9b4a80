/*
 * Pairs a flag with a text as a service 1 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Value176 is a QString here, while Service1Record20 holds raw bytes under that name.
#define PENMARK_FIELDS_Service1Record40(F) \
    F(Value216, bool)    \
    F(Value176, QString)

// Record of the service 1 description.
class Service1Record40 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record40, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record40)
};

} // namespace penmark
