/*
 * Groups three texts with a numeric identifier as a service 1 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Id is a qint32 here but a QString in Service1Record42.
#define PENMARK_FIELDS_Service1Record55(F) \
    F(Value019, QString) \
    F(Value027, QString) \
    F(Id, qint32)        \
    F(Value024, QString)

// Record of the service 1 description.
class Service1Record55 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record55, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record55)
};

} // namespace penmark
