/*
 * Pairs an identifier with a text as a service 1 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Id is a QString here but a qint32 in Service1Record55, so the two need a conversion.
#define PENMARK_FIELDS_Service1Record42(F) \
    F(Id, QString)       \
    F(Value218, QString)

// Record of the service 1 description.
class Service1Record42 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record42, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record42)
};

} // namespace penmark
