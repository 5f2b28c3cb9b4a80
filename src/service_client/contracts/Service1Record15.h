#pragma once

#include "service_client/contracts/Service1Record04.h"
#include "service_client/contracts/Service1Record05.h"
#include "service_client/contracts/Service1Record16.h"
#include "service_client/contracts/Service1RequestHeader.h"

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

#define PENMARK_FIELDS_Service1Record15(F) \
    F(Value155, QByteArray)                           /* request data (Base64-decoded), enveloped for the server */ \
    F(Value156, std::shared_ptr<Service1Record16>)    /* device flag and device-information text */                 \
    F(Header, std::shared_ptr<Service1RequestHeader>)                                                               \
    F(Value157, QByteArray)                           /* request identifier, enveloped for the server */            \
    F(Value158, QString)                              /* first key text, enveloped for the server, Base64 */        \
    F(Value159, QString)                              /* second key text, enveloped for the server, Base64 */       \
    F(Value151, std::shared_ptr<Service1Record05>)    /* the three service addresses */                             \
    F(Value003, std::shared_ptr<Service1Record04>)                                                                  \
    F(Value160, bool)

// Request of the two job operations; carries the payload enveloped for the server.
class Service1Record15 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record15, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record15)
};

} // namespace penmark
