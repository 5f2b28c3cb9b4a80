/*
 * Combines the shared request header, two texts, a number and a nested Service1Record04 in one
 * service 1 record.
 */
#pragma once

#include "service_client/contracts/Service1Record04.h"
#include "service_client/contracts/Service1RequestHeader.h"

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Header and Value003 share ownership of their records, so a change made through another holder of
// the same pointer shows here too.
#define PENMARK_FIELDS_Service1Record53(F) \
    F(Value217, QString)                              \
    F(Header, std::shared_ptr<Service1RequestHeader>) \
    F(Value203, QString)                              \
    F(Value003, std::shared_ptr<Service1Record04>)    \
    F(Value204, qint32)

// Record of the service 1 description.
class Service1Record53 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record53, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record53)
};

} // namespace penmark
