/*
 * Pairs a text with a flag as a service 1 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Value163 is a bool here, as in Service1Record22, not the number of Service1Record17.
#define PENMARK_FIELDS_Service1Record39(F) \
    F(Value215, QString) \
    F(Value163, bool)

// Record of the service 1 description.
class Service1Record39 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record39, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record39)
};

} // namespace penmark
