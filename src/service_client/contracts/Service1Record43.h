/*
 * Declares a wide, flat service 1 record: twenty texts followed by one flag.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// With twenty neighbouring fields of one type, the compiler cannot catch a value stored under the
// wrong name. Each line but the last needs its trailing backslash; without it the list ends early.
#define PENMARK_FIELDS_Service1Record43(F) \
    F(Value219, QString) \
    F(Value106, QString) \
    F(Value220, QString) \
    F(Value221, QString) \
    F(Value222, QString) \
    F(Value223, QString) \
    F(Value028, QString) \
    F(Value019, QString) \
    F(Value224, QString) \
    F(Value225, QString) \
    F(Value226, QString) \
    F(Value227, QString) \
    F(Value024, QString) \
    F(Value228, QString) \
    F(Value134, QString) \
    F(Value180, QString) \
    F(Value229, QString) \
    F(Value230, QString) \
    F(Value231, QString) \
    F(Value232, QString) \
    F(Value233, bool)

// Record of the service 1 description.
class Service1Record43 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record43, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record43)
};

} // namespace penmark
