#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

#define PENMARK_FIELDS_Service1Record06(F) \
    F(Value034, QString)    \
    F(Value035, QString)    \
    F(Value036, QString)    \
    F(Value037, bool)       \
    F(Id, QString)          \
    F(Value039, QString)    \
    F(Value040, QString)    \
    F(Value041, QString)    \
    F(Value042, qint32)     \
    F(Value043, bool)       \
    F(Value044, QString)    \
    F(Value045, QByteArray) \
    F(Value046, QString)    \
    F(PageNumber, qint32)   \
    F(Value048, QString)    \
    F(StampScale, float)    \
    F(Value050, QString)    \
    F(StampX, qint32)       \
    F(StampY, qint32)       \
    F(Value053, qint32)     \
    F(Value054, QString)    \
    F(Value055, qint32)     \
    F(Value056, QString)    \
    F(Value057, QString)    \
    F(Value058, QString)

// Signing item: one signature to be placed in the document, with its page and stamp
// geometry (StampX, StampY in page units), the texts shown to the signer and its identifier.
class Service1Record06 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record06, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record06)
};

} // namespace penmark
