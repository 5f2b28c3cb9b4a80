/*
 * Declares a flat service 1 record of texts, one number and two date-times, with no nested
 * records.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Nine names recur from Service1Record17, but Document, Value003 and SigningItems are plain texts
// here, so those three cannot be copied across directly.
#define PENMARK_FIELDS_Service1Record38(F) \
    F(Value212, QString)        \
    F(Value213, soap::DateTime) \
    F(Value001, QString)        \
    F(Document, QString)        \
    F(Value003, QString)        \
    F(Value154, QString)        \
    F(Value005, QString)        \
    F(Value214, QString)        \
    F(Value164, QString)        \
    F(Value165, QString)        \
    F(SigningItems, QString)    \
    F(Value007, qint32)         \
    F(Value180, QString)        \
    F(Value009, soap::DateTime)

// Record of the service 1 description.
class Service1Record38 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record38, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record38)
};

} // namespace penmark
