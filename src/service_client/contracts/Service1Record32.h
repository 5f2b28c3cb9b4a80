/*
 * Declares a service 1 record that has a type but no fields.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// The empty list still has to exist, because the class passes its name on.
#define PENMARK_FIELDS_Service1Record32(F)

// Record without properties.
class Service1Record32 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record32, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record32)
};

} // namespace penmark
