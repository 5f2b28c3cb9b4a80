#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

#define PENMARK_FIELDS_Service2RequestHeader(F) \
    F(Value010, QString)     \
    F(Value011, QString)     \
    F(Value012, QString)     \
    F(Value013, QString)     \
    F(Certificate, QString)  \
    F(Value015, QString)     \
    F(Signature, QByteArray) \
    F(Timestamp, QString)

// Request header of service 2: device texts and, for one operation, the client certificate.
// Never signed or timestamped.
class Service2RequestHeader : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service2RequestHeader, soap::DataContract,
                          deployment::Service2ContractNamespace,
                          PENMARK_FIELDS_Service2RequestHeader)
};

} // namespace penmark
