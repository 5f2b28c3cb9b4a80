/*
 * Groups two texts and a flag as a service 1 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// SigningItems is one QString here, while Service1Record17 holds a list of records under that
// name.
#define PENMARK_FIELDS_Service1Record47(F) \
    F(Document, QString)     \
    F(Value216, bool)        \
    F(SigningItems, QString)

// Record of the service 1 description.
class Service1Record47 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record47, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record47)
};

} // namespace penmark
