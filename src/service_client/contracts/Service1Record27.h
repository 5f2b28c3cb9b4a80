/*
 * Declares a service 1 request with the shared header, several texts, three flags and a
 * Service1Enum01 value. It also serves as the base of Service1Record29, so a field added or
 * removed here changes that record too.
 */
#pragma once

#include "service_client/contracts/Service1Enum01.h"
#include "service_client/contracts/Service1RequestHeader.h"

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Document and Value008 are texts here, whereas Service1Record17 holds nested records under the
// same names.
#define PENMARK_FIELDS_Service1Record27(F) \
    F(Value156, QString)                              \
    F(Header, std::shared_ptr<Service1RequestHeader>) \
    F(Document, QString)                              \
    F(Value185, bool)                                 \
    F(Value186, bool)                                 \
    F(Value187, bool)                                 \
    F(Value045, QString)                              \
    F(Value188, QString)                              \
    F(Value189, QString)                              \
    F(Value190, Service1Enum01)                       \
    F(Value008, QString)

// Request record of service 1; holds the one enumeration property.
class Service1Record27 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record27, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record27)
};

} // namespace penmark
