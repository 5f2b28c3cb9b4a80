/*
 * Pairs a flag with a text as a service 1 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Value163 is a bool here but a qint32 in Service1Record17.
#define PENMARK_FIELDS_Service1Record22(F) \
    F(Value163, bool)    \
    F(Value179, QString)

// Record of the service 1 description.
class Service1Record22 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record22, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record22)
};

} // namespace penmark
