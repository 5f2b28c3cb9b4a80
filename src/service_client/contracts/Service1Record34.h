/*
 * Holds three texts and two separate flags as one service 1 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// The flags Value140 and Value163 are not adjacent, so take care when matching values to
// positions.
#define PENMARK_FIELDS_Service1Record34(F) \
    F(Value200, QString) \
    F(Value201, QString) \
    F(Value140, bool)    \
    F(Value085, QString) \
    F(Value163, bool)

// Record of the service 1 description.
class Service1Record34 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record34, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record34)
};

} // namespace penmark
