/*
 * Declares the signing-job request as one field list and a class built from that list. The header,
 * the document and two further records hang off shared pointers, while the signing items form a
 * list of records.
 */
#pragma once

#include "service_client/contracts/Service1Record03.h"
#include "service_client/contracts/Service1Record04.h"
#include "service_client/contracts/Service1Record05.h"
#include "service_client/contracts/Service1Record06.h"
#include "service_client/contracts/Service1RequestHeader.h"

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Value163 is a number here but a bool in Service1Record22, so a field name alone does not fix its
// type.
#define PENMARK_FIELDS_Service1Record17(F) \
    F(Value001, QString)                                   \
    F(Header, std::shared_ptr<Service1RequestHeader>)      \
    F(Document, std::shared_ptr<Service1Record03>)         \
    F(Value003, std::shared_ptr<Service1Record04>)         \
    F(Value005, QString)                                   \
    F(Value163, qint32)                                    \
    F(Value164, QString)                                   \
    F(Value165, QString)                                   \
    F(SigningItems, soap::RecordListPtr<Service1Record06>) \
    F(Value007, qint32)                                    \
    F(Value008, std::shared_ptr<Service1Record05>)         \
    F(Value009, soap::DateTime)

// Request object: the signing job with its document, configuration record and signing items.
class Service1Record17 : public soap::DataContract
{
    // The list is passed by name without arguments, so it stays unexpanded until the contract
    // macro supplies F.
    PENMARK_DATA_CONTRACT(Service1Record17, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record17)
};

} // namespace penmark
