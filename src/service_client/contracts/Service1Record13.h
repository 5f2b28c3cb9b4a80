/*
 * Extends the address record Service1Record05 with eighteen fields, giving twenty-five in all, and
 * can be passed wherever a pointer or reference to that base is accepted.
 */
#pragma once

#include "service_client/contracts/Service1Record05.h"

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Unlike in Service1Record11, Value126 is not optional, so it cannot express absence. Value065 is
// text here but a number in Service1Record07.
#define PENMARK_FIELDS_Service1Record13(F) \
    F(Value137, QString)        \
    F(Value138, QString)        \
    F(Value129, qint32)         \
    F(Value010, qint32)         \
    F(Value139, QString)        \
    F(Value126, soap::DateTime) \
    F(Value065, QString)        \
    F(Value140, bool)           \
    F(Value027, QString)        \
    F(Value141, QString)        \
    F(Value142, QString)        \
    F(Value143, QString)        \
    F(Value144, QString)        \
    F(Value145, QString)        \
    F(Value146, QString)        \
    F(Value147, QString)        \
    F(Value148, QString)        \
    F(Value149, qint32)

// Record of the service 1 description.
class Service1Record13 : public Service1Record05
{
    PENMARK_DATA_CONTRACT(Service1Record13, Service1Record05,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record13)
};

} // namespace penmark
