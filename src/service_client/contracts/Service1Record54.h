/*
 * Pairs two texts as a service 1 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Both fields are QString, so swapped values still compile.
#define PENMARK_FIELDS_Service1Record54(F) \
    F(Value242, QString) \
    F(Value243, QString)

// Record of the service 1 description.
class Service1Record54 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record54, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record54)
};

} // namespace penmark
