#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

#define PENMARK_FIELDS_Service2Record10(F) \
    F(Value252, QString) \
    F(Value163, qint32)

// Result of the certificate confirmation: payload and status (0 = success).
class Service2Record10 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service2Record10, soap::DataContract,
                          deployment::Service2ContractNamespace,
                          PENMARK_FIELDS_Service2Record10)
};

} // namespace penmark
