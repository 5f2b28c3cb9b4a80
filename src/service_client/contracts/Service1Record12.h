/*
 * Declares a flat data contract of eleven fields: eight texts, a number, a flag and a date-time
 * that may be absent.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// An empty Value059 means no date-time is held, which differs from holding a default one. Value010
// is text here but a 32-bit integer in Service1Record09 and Service1Record13.
#define PENMARK_FIELDS_Service1Record12(F) \
    F(Value129, qint32)                        \
    F(Value130, QString)                       \
    F(Value010, QString)                       \
    F(Value131, QString)                       \
    F(Value132, QString)                       \
    F(Value059, std::optional<soap::DateTime>) \
    F(Value133, bool)                          \
    F(Value134, QString)                       \
    F(Value135, QString)                       \
    F(Value136, QString)                       \
    F(Value033, QString)

// Record of the service 1 description.
class Service1Record12 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record12, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record12)
};

} // namespace penmark
