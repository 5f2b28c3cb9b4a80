/*
 * Extends Service1Record04 with thirty-one fields, mostly texts and flags, so an object has
 * thirty-five in all, counting the inherited value, certificate, signature and timestamp.
 */
#pragma once

#include "service_client/contracts/Service1Record04.h"

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// The inherited Value027, Certificate, Signature and Timestamp are not repeated, as a second
// declaration would hide the first. Value059 is text here, although Service1Record07 holds a
// date-time under that name, so copying between the two needs a conversion.
#define PENMARK_FIELDS_Service1Record09(F) \
    F(Value034, QString) \
    F(Value080, bool)    \
    F(Value081, QString) \
    F(Value010, qint32)  \
    F(Value059, QString) \
    F(Value082, bool)    \
    F(Value083, bool)    \
    F(Value084, bool)    \
    F(Value085, QString) \
    F(Id, QString)       \
    F(Value031, bool)    \
    F(Value086, QString) \
    F(Value087, QString) \
    F(Value088, bool)    \
    F(Value089, bool)    \
    F(Value090, qint32)  \
    F(Value091, QString) \
    F(Value092, QString) \
    F(Value093, QString) \
    F(Value094, bool)    \
    F(Value095, QString) \
    F(Value096, QString) \
    F(Value097, QString) \
    F(Value098, QString) \
    F(Value099, bool)    \
    F(Value100, bool)    \
    F(Value101, bool)    \
    F(Value102, QString) \
    F(Value103, QString) \
    F(Value104, QString) \
    F(Value105, QString)

// Record of the service 1 description.
class Service1Record09 : public Service1Record04
{
    // This names Service1Record04, not soap::DataContract, as the base, in step with the class
    // line.
    PENMARK_DATA_CONTRACT(Service1Record09, Service1Record04,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record09)
};

} // namespace penmark
