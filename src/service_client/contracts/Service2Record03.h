/*
 * Keeps a text together with the certificate, signature and timestamp that accompany it.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Signature is raw bytes while the other three fields are texts, the same types
// Service1RequestHeader uses.
#define PENMARK_FIELDS_Service2Record03(F) \
    F(Value027, QString)     \
    F(Certificate, QString)  \
    F(Signature, QByteArray) \
    F(Timestamp, QString)

// A value with its certificate, signature and timestamp.
class Service2Record03 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service2Record03, soap::DataContract,
                          deployment::Service2ContractNamespace,
                          PENMARK_FIELDS_Service2Record03)
};

} // namespace penmark
