#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

#define PENMARK_FIELDS_Service1RequestHeader(F) \
    F(Value010, QString)     \
    F(Value011, QString)     \
    F(Value012, QString)     \
    F(Value013, QString)     \
    F(Certificate, QString)  \
    F(Value015, QString)     \
    F(Signature, QByteArray) \
    F(Timestamp, QString)

// Request header of service 1: device texts, the client certificate, and a signature over
// Value015, a separator and Timestamp made with the client certificate.
class Service1RequestHeader : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1RequestHeader, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1RequestHeader)
};

} // namespace penmark
