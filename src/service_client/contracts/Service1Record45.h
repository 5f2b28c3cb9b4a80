#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

#define PENMARK_FIELDS_Service1Record45(F) \
    F(Document, QByteArray) /* the signed document returned by the service */ \
    F(Value216, bool)

// Submission result: the signed document returned by the service and whether it accepted
// the submission (Value216).
class Service1Record45 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record45, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record45)
};

} // namespace penmark
