/*
 * Carries the shared request header together with three plain texts.
 */
#pragma once

#include "service_client/contracts/Service1RequestHeader.h"

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Value156, Value151 and Value168 are texts here, while Service1Record18 uses the same names for
// nested records and a record list.
#define PENMARK_FIELDS_Service1Record23(F) \
    F(Value156, QString)                              \
    F(Header, std::shared_ptr<Service1RequestHeader>) \
    F(Value151, QString)                              \
    F(Value168, QString)

// Record of the service 1 description.
class Service1Record23 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record23, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record23)
};

} // namespace penmark
