/*
 * Declares a flat data contract of six 32-bit integers and one text, Value077.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// F is applied once to each name and type, so a field is added as one line; every line but the
// last needs its closing backslash.
#define PENMARK_FIELDS_Service1Record08(F) \
    F(Value073, qint32)  \
    F(Value074, qint32)  \
    F(Value075, qint32)  \
    F(Value076, qint32)  \
    F(Value077, QString) \
    F(Value078, qint32)  \
    F(Value079, qint32)

// Record of the service 1 description.
class Service1Record08 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record08, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record08)
};

} // namespace penmark
