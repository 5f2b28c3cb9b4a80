/*
 * Pairs a flag with a text as a service 2 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// The fields match Service1Record16 in name and type, but the contract namespace differs.
#define PENMARK_FIELDS_Service2Record02(F) \
    F(Value161, bool)    \
    F(Value162, QString)

// Record of the service 2 description.
class Service2Record02 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service2Record02, soap::DataContract,
                          deployment::Service2ContractNamespace,
                          PENMARK_FIELDS_Service2Record02)
};

} // namespace penmark
