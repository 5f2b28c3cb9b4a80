#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

#define PENMARK_FIELDS_Service1Record19(F) \
    F(Value169, QString) \
    F(Value170, QString) \
    F(Value171, qint32)  \
    F(Value172, qint32)

// Display values of the device inside a submission request.
class Service1Record19 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record19, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record19)
};

} // namespace penmark
