#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

#define PENMARK_FIELDS_Service1Record03(F) \
    F(Content, QByteArray)      \
    F(Value019, QString)        \
    F(Value020, QString)        \
    F(Value021, bool)           \
    F(Digest, QByteArray)       \
    F(DigestAlgorithm, QString) \
    F(Value024, QString)        \
    F(Value025, QString)        \
    F(FileName, QString)

// Document record: the document to be signed, its expected digest and the name of its
// digest algorithm, or the name of the file that holds it.
class Service1Record03 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record03, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record03)
};

} // namespace penmark
