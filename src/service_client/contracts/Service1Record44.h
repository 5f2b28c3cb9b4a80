/*
 * Combines the shared request header, three texts and a nested Service1Record04 in one service 1
 * record.
 */
#pragma once

#include "service_client/contracts/Service1Record04.h"
#include "service_client/contracts/Service1RequestHeader.h"

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Header and Value003 are shared pointers and can be empty independently of each other, so one
// being set says nothing about the other.
#define PENMARK_FIELDS_Service1Record44(F) \
    F(Header, std::shared_ptr<Service1RequestHeader>) \
    F(Value200, QString)                              \
    F(Value234, QString)                              \
    F(Value235, QString)                              \
    F(Value003, std::shared_ptr<Service1Record04>)

// Record of the service 1 description.
class Service1Record44 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record44, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record44)
};

} // namespace penmark
