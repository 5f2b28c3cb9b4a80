#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

#define PENMARK_FIELDS_Service1Record04(F) \
    F(Value027, QString)     \
    F(Certificate, QString)  \
    F(Signature, QByteArray) \
    F(Timestamp, QString)

// A value with its certificate, signature and timestamp (configuration record of requests).
class Service1Record04 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record04, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record04)
};

} // namespace penmark
