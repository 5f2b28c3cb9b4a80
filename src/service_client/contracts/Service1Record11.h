/*
 * Declares a flat data contract of thirteen fields, two of them date-times that may be absent.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Value126 and Value009 are optional, so test them before reading. Service1Record13 has a plain
// date-time as Value126, so a copy to it must decide what an absent value becomes. Content is text
// here but bytes in Service1Record03.
#define PENMARK_FIELDS_Service1Record11(F) \
    F(Value123, QString)                       \
    F(Value124, qint32)                        \
    F(Value125, QString)                       \
    F(Content, QString)                        \
    F(Value126, std::optional<soap::DateTime>) \
    F(Value107, QString)                       \
    F(Value027, qint32)                        \
    F(Value024, QString)                       \
    F(Value025, QString)                       \
    F(Value015, QString)                       \
    F(Value127, QString)                       \
    F(Value128, QString)                       \
    F(Value009, std::optional<soap::DateTime>)

// Record of the service 1 description.
class Service1Record11 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record11, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record11)
};

} // namespace penmark
