/*
 * Describes a SOAP data contract for service 2 that carries a single 32-bit integer, passed to the
 * contract macro as a one-entry field list.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

#define PENMARK_FIELDS_Service2Record12(F) \
    F(Value163, qint32)

// Record of the service 2 description.
class Service2Record12 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service2Record12, soap::DataContract,
                          deployment::Service2ContractNamespace,
                          PENMARK_FIELDS_Service2Record12)
};

} // namespace penmark
