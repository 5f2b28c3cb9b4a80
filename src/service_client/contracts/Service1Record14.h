/*
 * Declares a flat data contract of five texts.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Value151 is plain text here, whereas in Service1Record15 the same name holds a shared pointer to
// a Service1Record05.
#define PENMARK_FIELDS_Service1Record14(F) \
    F(Value150, QString) \
    F(Value151, QString) \
    F(Value152, QString) \
    F(Value153, QString) \
    F(Value154, QString)

// Record of the service 1 description.
class Service1Record14 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record14, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record14)
};

} // namespace penmark
