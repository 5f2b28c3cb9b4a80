/*
 * Holds the service addresses of service 2 as five texts and two flags.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

#define PENMARK_FIELDS_Service2Record04(F) \
    F(Value028, QString) \
    F(Value029, QString) \
    F(Value030, bool)    \
    F(Value031, bool)    \
    F(Value024, QString) \
    F(Value032, QString) \
    F(Value033, QString)

// Service addresses.
class Service2Record04 : public soap::DataContract
{
    // The namespace is that of service 2; the service 1 records pass
    // deployment::Service1ContractNamespace here instead.
    PENMARK_DATA_CONTRACT(Service2Record04, soap::DataContract,
                          deployment::Service2ContractNamespace,
                          PENMARK_FIELDS_Service2Record04)
};

} // namespace penmark
