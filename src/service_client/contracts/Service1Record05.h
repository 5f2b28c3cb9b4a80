/*
 * Declares a data contract of five texts and two flags, which Service1Record13 extends and
 * Service1Record15 carries as its Value151.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Service1Record13 inherits these fields, so a name added here must not already stand in that
// record's own list.
#define PENMARK_FIELDS_Service1Record05(F) \
    F(Value028, QString) \
    F(Value029, QString) \
    F(Value030, bool)    \
    F(Value031, bool)    \
    F(Value024, QString) \
    F(Value032, QString) \
    F(Value033, QString)

// Service addresses of a request.
class Service1Record05 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record05, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record05)
};

} // namespace penmark
