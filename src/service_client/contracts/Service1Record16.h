#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

#define PENMARK_FIELDS_Service1Record16(F) \
    F(Value161, bool)    \
    F(Value162, QString)

// Device flag record: a flag and a device-information text.
class Service1Record16 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record16, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record16)
};

} // namespace penmark
