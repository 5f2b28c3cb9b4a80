/*
 * Wraps a single number as a service 1 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Value180 is a qint32 here but a QString in Service1Record38 and Service1Record43.
#define PENMARK_FIELDS_Service1Record25(F) \
    F(Value180, qint32)

// Record of the service 1 description.
class Service1Record25 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record25, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record25)
};

} // namespace penmark
