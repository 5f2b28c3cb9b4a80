/*
 * Pairs two texts as a service 1 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Both fields are QString, so only the names tell them apart.
#define PENMARK_FIELDS_Service1Record58(F) \
    F(Value245, QString) \
    F(Value246, QString)

// Record of the service 1 description.
class Service1Record58 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record58, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record58)
};

} // namespace penmark
