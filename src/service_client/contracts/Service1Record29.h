/*
 * Extends the request Service1Record27 with seven fields of its own, among them a page number.
 */
#pragma once

#include "service_client/contracts/Service1Record27.h"

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// Lists only the added fields; with the eleven inherited ones the record has eighteen.
#define PENMARK_FIELDS_Service1Record29(F) \
    F(Value025, QString)  \
    F(Value113, QString)  \
    F(PageNumber, qint32) \
    F(Value191, QString)  \
    F(Value192, qint32)   \
    F(Value193, qint32)   \
    F(Value194, QString)

// Record of the service 1 description.
class Service1Record29 : public Service1Record27
{
    PENMARK_DATA_CONTRACT(Service1Record29, Service1Record27,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record29)
};

} // namespace penmark
