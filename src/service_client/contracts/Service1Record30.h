/*
 * Groups two texts and a flag as a service 1 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Document is a QString here but a QByteArray in Service1Record45.
#define PENMARK_FIELDS_Service1Record30(F) \
    F(Document, QString) \
    F(Value163, bool)    \
    F(Value189, QString)

// Record of the service 1 description.
class Service1Record30 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record30, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record30)
};

} // namespace penmark
