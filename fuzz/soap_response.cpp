// Answers of the services: each input read as the answer of every operation
// of both services, the way a channel reads an answer (the service's known
// contract classes, the binding's default reader limits).
#include "fuzz/FuzzTarget.h"

#include "platform/soap/BasicHttpBinding.h"
#include "platform/soap/SoapEnvelope.h"
#include "service_client/clients/Service1Channel.h"
#include "service_client/clients/Service2Channel.h"

PENMARK_FUZZ_TARGET(soap_response)
{
    using namespace penmark;
    for (const soap::ServiceDescription* service : {&Service1Channel::Description(), &Service2Channel::Description()}) {
        soap::XmlReadOptions options;
        options.Known = &service->KnownTypes();
        options.Quotas = soap::BasicHttpBinding().Quotas;
        for (const soap::OperationDescription& operation : service->Operations())
            fuzz::Attempt([&] { soap::SoapEnvelope::ReadResponse(service->Namespace(), operation, input, options); });
    }
}
