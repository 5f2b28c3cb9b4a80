/*
 * Describes a nine-field SOAP data contract for service 2: seven texts, one 32-bit integer and one
 * date-time, named once in a list that the class passes to the contract macro.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

#define PENMARK_FIELDS_Service2Record08(F) \
    F(Value250, QString)        \
    F(Value251, QString)        \
    F(Value001, QString)        \
    F(Value003, QString)        \
    F(Value005, QString)        \
    F(Value163, qint32)         \
    F(Value165, QString)        \
    F(Value008, QString)        \
    F(Value009, soap::DateTime)

// Record of the service 2 description.
class Service2Record08 : public soap::DataContract
{
    // The list goes in by name, unexpanded.
    PENMARK_DATA_CONTRACT(Service2Record08, soap::DataContract,
                          deployment::Service2ContractNamespace,
                          PENMARK_FIELDS_Service2Record08)
};

} // namespace penmark
