#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

#define PENMARK_FIELDS_Service1Record20(F) \
    F(Value173, QString)    /* log text of the device */                          \
    F(Value174, QByteArray) /* document key, enveloped for the server */          \
    F(Value175, QString)    /* signing item identifier */                         \
    F(Value176, QByteArray) /* signature image */                                 \
    F(Value177, QByteArray) /* signature data, encrypted with the document key */ \
    F(Value178, qint32)

// One submitted document: log text, enveloped document key, item identifier, image and
// encrypted signature data.
class Service1Record20 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record20, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record20)
};

} // namespace penmark
