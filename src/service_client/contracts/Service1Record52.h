/*
 * Wraps a single text as a service 1 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Has the same shape as Service1Record50, but the field name differs.
#define PENMARK_FIELDS_Service1Record52(F) \
    F(Value241, QString)

// Record of the service 1 description.
class Service1Record52 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record52, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record52)
};

} // namespace penmark
