/*
 * Extends the document record Service1Record03 with sixteen fields, so one object carries both the
 * document data and these values.
 */
#pragma once

#include "service_client/contracts/Service1Record03.h"

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Only the added fields stand here. Types do not follow from names across records: Id is a number
// here but text in Service1Record09, and Value059 is a plain date-time here but optional in
// Service1Record12.
#define PENMARK_FIELDS_Service1Record07(F) \
    F(Value059, soap::DateTime) \
    F(Value060, qint32)         \
    F(Value061, QString)        \
    F(Value062, qint32)         \
    F(Value063, qint32)         \
    F(Value064, QString)        \
    F(Value065, qint32)         \
    F(Value066, QString)        \
    F(Value067, QString)        \
    F(Value027, QString)        \
    F(Id, qint32)               \
    F(Value068, QString)        \
    F(Value069, QString)        \
    F(Value070, QString)        \
    F(Value071, soap::DateTime) \
    F(Value072, QString)

// Record of the service 1 description.
class Service1Record07 : public Service1Record03
{
    // The second argument must name the same base as the class line above.
    PENMARK_DATA_CONTRACT(Service1Record07, Service1Record03,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record07)
};

} // namespace penmark
