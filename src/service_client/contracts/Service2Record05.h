#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

#define PENMARK_FIELDS_Service2Record05(F) \
    F(Value150, QByteArray) /* client certificate (PKCS#12) */                         \
    F(Value248, QByteArray) /* its password, encrypted under the request identifier */ \
    F(Value152, QString)                                                               \
    F(Value154, QString)

// Certificate answer of service 2: the client certificate and its encrypted password.
class Service2Record05 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service2Record05, soap::DataContract,
                          deployment::Service2ContractNamespace,
                          PENMARK_FIELDS_Service2Record05)
};

} // namespace penmark
