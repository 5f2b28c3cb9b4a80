/*
 * Describes a two-text SOAP data contract for service 2, whose field list is written once and
 * passed by name to the contract macro.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

#define PENMARK_FIELDS_Service2Record11(F) \
    F(Value003, QString) \
    F(Value008, QString)

// Record of the service 2 description.
class Service2Record11 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service2Record11, soap::DataContract,
                          deployment::Service2ContractNamespace,
                          PENMARK_FIELDS_Service2Record11)
};

} // namespace penmark
