/*
 * Holds three texts, a flag and a nested Service1Record04 as one service 1 record.
 */
#pragma once

#include "service_client/contracts/Service1Record04.h"

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Value003 is a shared pointer, so it can be empty, and code that reads through it has to check
// first.
#define PENMARK_FIELDS_Service1Record26(F) \
    F(Value181, QString)                           \
    F(Value182, QString)                           \
    F(Value003, std::shared_ptr<Service1Record04>) \
    F(Value183, bool)                              \
    F(Value184, QString)

// Record of the service 1 description.
class Service1Record26 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record26, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record26)
};

} // namespace penmark
