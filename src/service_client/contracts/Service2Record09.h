#pragma once

#include "service_client/contracts/Service2RequestHeader.h"

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

#define PENMARK_FIELDS_Service2Record09(F) \
    F(Header, std::shared_ptr<Service2RequestHeader>)                                                         \
    F(Value151, QString)                              /* request identifier, plain */                         \
    F(Value004, QByteArray)                           /* third request text, encrypted with the shared key */

// Certificate confirmation request of service 2.
class Service2Record09 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service2Record09, soap::DataContract,
                          deployment::Service2ContractNamespace,
                          PENMARK_FIELDS_Service2Record09)
};

} // namespace penmark
