/*
 * Groups three texts with a date-time as a service 1 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Timestamp is a soap::DateTime here, whereas Service1RequestHeader keeps its Timestamp as text.
#define PENMARK_FIELDS_Service1Record48(F) \
    F(Value237, QString)         \
    F(Timestamp, soap::DateTime) \
    F(Value238, QString)         \
    F(Value239, QString)

// Record of the service 1 description.
class Service1Record48 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record48, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record48)
};

} // namespace penmark
