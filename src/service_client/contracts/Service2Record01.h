/*
 * Declares a flat service 2 record of five texts and a date-time.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Value003 and Value008 are texts here, though Service1Record17 holds nested records under those
// names.
#define PENMARK_FIELDS_Service2Record01(F) \
    F(Value247, QString)        \
    F(Value001, QString)        \
    F(Value003, QString)        \
    F(Value004, QString)        \
    F(Value008, QString)        \
    F(Value009, soap::DateTime)

// Record of the service 2 description.
class Service2Record01 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service2Record01, soap::DataContract,
                          deployment::Service2ContractNamespace,
                          PENMARK_FIELDS_Service2Record01)
};

} // namespace penmark
