#pragma once

#include "service_client/contracts/Service2RequestHeader.h"

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

#define PENMARK_FIELDS_Service2Record06(F) \
    F(Value249, std::shared_ptr<Service2RequestHeader>)                                                         \
    F(Value151, QString)                                /* request identifier, plain */                         \
    F(Value004, QByteArray)                             /* request identifier, encrypted with the shared key */ \
    F(Value160, bool)

// Certificate request of service 2; its header travels in Value249.
class Service2Record06 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service2Record06, soap::DataContract,
                          deployment::Service2ContractNamespace,
                          PENMARK_FIELDS_Service2Record06)
};

} // namespace penmark
