/*
 * Gathers one document submission into a single record: request header, enveloped job text, device
 * details, service addresses and a list of documents. Each list entry is a Service1Record20 with
 * its own enveloped key, so key material travels per document, apart from the job text.
 */
#pragma once

#include "service_client/contracts/Service1Record04.h"
#include "service_client/contracts/Service1Record05.h"
#include "service_client/contracts/Service1Record16.h"
#include "service_client/contracts/Service1Record19.h"
#include "service_client/contracts/Service1Record20.h"
#include "service_client/contracts/Service1RequestHeader.h"

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Notes inside the list must be block comments: a // comment would run on through the trailing
// backslashes and swallow the fields after it.
#define PENMARK_FIELDS_Service1Record18(F) \
    F(Value155, QByteArray)                            /* job text, enveloped for the server */      \
    F(Value156, std::shared_ptr<Service1Record16>)     /* device flag and device-information text */ \
    F(Value166, bool)                                                                                \
    F(Header, std::shared_ptr<Service1RequestHeader>)                                                \
    F(Value167, std::shared_ptr<Service1Record19>)                                                   \
    F(Value151, std::shared_ptr<Service1Record05>)     /* the three service addresses */             \
    F(Value003, std::shared_ptr<Service1Record04>)                                                   \
    F(Value168, soap::RecordListPtr<Service1Record20>) /* the submitted documents */

// Document submission request.
class Service1Record18 : public soap::DataContract
{
    // Four arguments: class, base, contract namespace and field list.
    PENMARK_DATA_CONTRACT(Service1Record18, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record18)
};

} // namespace penmark
