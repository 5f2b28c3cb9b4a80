/*
 * Extends the submitted-document record Service1Record20 with one more text.
 */
#pragma once

#include "service_client/contracts/Service1Record20.h"

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

#define PENMARK_FIELDS_Service1Record21(F) \
    F(Value058, QString)

// Record of the service 1 description.
class Service1Record21 : public Service1Record20
{
    // The base named here repeats the one in the class head, so both change together.
    PENMARK_DATA_CONTRACT(Service1Record21, Service1Record20,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record21)
};

} // namespace penmark
