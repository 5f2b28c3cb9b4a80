#pragma once

// Service clients talking to the local peer: a binding that trusts the
// peer's authority, clients of both services at the peer's addresses, and
// scripted answers per operation.

#include "deployment/ServiceOperationTexts.h"
#include "deployment/ServiceTexts.h"
#include "platform/soap/BasicHttpBinding.h"
#include "platform/soap/EndpointAddress.h"
#include "service_client/clients/Operation.h"
#include "service_client/clients/Service1Client.h"
#include "service_client/clients/Service1TaskWrapper.h"
#include "service_client/clients/Service2Client.h"
#include "service_client/clients/Service2TaskWrapper.h"
#include "support/LocalPeerTest.h"
#include "support/RunTask.h"

#include <chrono>
#include <memory>

namespace penmark::test {

class ServicePeerTest : public LocalPeerTest
{
protected:
    static constexpr const char* Service1Path = "/Service1.svc";
    static constexpr const char* Service2Path = "/Service2.svc";

    // HTTPS with transport security, trusting the peer; generous time-outs.
    std::shared_ptr<soap::BasicHttpBinding> TrustingBinding() const
    {
        auto binding = std::make_shared<soap::BasicHttpBinding>(soap::BasicHttpSecurityMode::Transport);
        binding->CaCertificates = CaCertificates();
        binding->MaxReceivedMessageSize = 1 << 20;
        binding->MaxBufferSize = 1 << 20;
        binding->SendTimeout = std::chrono::seconds(20);
        return binding;
    }

    std::shared_ptr<Service1Client> Client1(std::shared_ptr<soap::BasicHttpBinding> binding = nullptr)
    {
        return std::make_shared<Service1Client>(binding ? binding : TrustingBinding(),
                                                soap::EndpointAddress(Peer().Address(QLatin1String(Service1Path)).toString()));
    }

    std::shared_ptr<Service2Client> Client2(std::shared_ptr<soap::BasicHttpBinding> binding = nullptr)
    {
        return std::make_shared<Service2Client>(binding ? binding : TrustingBinding(),
                                                soap::EndpointAddress(Peer().Address(QLatin1String(Service2Path)).toString()));
    }

    template<class Op>
    static QString ActionOf()
    {
        const bool first = QLatin1String(Op::Identifier).startsWith(QLatin1String("Service1"));
        return deployment::SoapAction(first ? deployment::Service1Namespace : deployment::Service2Namespace,
                                      first ? deployment::Service1ContractName : deployment::Service2ContractName,
                                      OperationNameOf<Op>());
    }

    // Answers the operation's calls with `responses` in turn.
    template<class Op>
    void Answer(QList<peer::PeerResponse> responses)
    {
        Peer().AddRoute({"POST", QString(), ActionOf<Op>(), peer::PeerRoute::Scripted(std::move(responses))});
    }

    // A SOAP result of the operation; `content` is the result element's XML
    // content (record members in the contract namespace of its service).
    template<class Op>
    static peer::PeerResponse Result(const QString& content)
    {
        const bool first = QLatin1String(Op::Identifier).startsWith(QLatin1String("Service1"));
        return peer::SoapAnswers::Result(OperationNameOf<Op>(),
                                         first ? deployment::Service1Namespace : deployment::Service2Namespace, content,
                                         first ? deployment::Service1ContractNamespace
                                               : deployment::Service2ContractNamespace);
    }
};

} // namespace penmark::test
