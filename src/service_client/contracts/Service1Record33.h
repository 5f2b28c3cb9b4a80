#pragma once

#include "service_client/contracts/Service1Record04.h"
#include "service_client/contracts/Service1RequestHeader.h"

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

#define PENMARK_FIELDS_Service1Record33(F) \
    F(Value195, bool)                                                                             \
    F(Header, std::shared_ptr<Service1RequestHeader>)                                             \
    F(Value196, QByteArray)                           /* first text, enveloped for the server */  \
    F(Value197, QByteArray)                           /* second text, enveloped for the server */ \
    F(Value198, QString)                                                                          \
    F(Value003, std::shared_ptr<Service1Record04>)                                                \
    F(Value199, bool)

// Request of the service-client factory: two texts enveloped for the server.
class Service1Record33 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record33, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record33)
};

} // namespace penmark
