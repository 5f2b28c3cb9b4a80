/*
 * Declares a flat data contract of nineteen fields: twelve texts, six 32-bit integers and one
 * double.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Value111 is the only floating-point field, and it is a double, unlike the float StampScale of
// Service1Record06. Value027 is text here but a number in Service1Record11.
#define PENMARK_FIELDS_Service1Record10(F) \
    F(Value106, QString) \
    F(Value028, QString) \
    F(Value107, QString) \
    F(Value108, qint32)  \
    F(Value027, QString) \
    F(Value109, QString) \
    F(Value110, QString) \
    F(Value111, double)  \
    F(Value112, QString) \
    F(Value113, QString) \
    F(Value114, QString) \
    F(Value115, qint32)  \
    F(Value116, qint32)  \
    F(Value117, qint32)  \
    F(Value118, qint32)  \
    F(Value119, QString) \
    F(Value120, QString) \
    F(Value121, QString) \
    F(Value122, qint32)

// Record of the service 1 description.
class Service1Record10 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record10, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record10)
};

} // namespace penmark
