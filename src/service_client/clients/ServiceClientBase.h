#pragma once

#include "platform/soap/ClientBase.h"
#include "platform/soap/CookieContainer.h"
#include "platform/soap/Event.h"
#include "platform/soap/SoapErrors.h"
#include "service_client/clients/DeploymentTrust.h"

#include <QLatin1String>
#include <QString>

#include <limits>
#include <memory>
#include <utility>

namespace penmark {

// What the two service clients share besides their operations: the five
// constructors with the endpoint defaults (Derived::DefaultAddress is the
// built-in service address), the typed channel, the open and close group in
// the event-based form, the cookie container, and the trust of the
// deployment's extra certification authorities.
template<class Derived, class TChannel>
class ServiceClientBase : public soap::ClientBase
{
public:
    using OpenCloseEvent = soap::Event<Derived&, const soap::AsyncCompletedEventArgs&>;
    enum class EndpointConfiguration : qint32 { DefaultEndpoint = 0 };

    // Each constructor computes the binding before the address (braced
    // initialisers are evaluated in order). The built-in address over the
    // default binding:
    ServiceClientBase()
        : ServiceClientBase(Configured{GetDefaultBinding(), GetDefaultEndpointAddress()})
    {
    }
    explicit ServiceClientBase(EndpointConfiguration endpointConfiguration)
        : ServiceClientBase(Configured{GetBindingForEndpoint(endpointConfiguration),
                                     GetEndpointAddress(endpointConfiguration)})
    {
    }
    ServiceClientBase(EndpointConfiguration endpointConfiguration, const QString& remoteAddress)
        : ServiceClientBase(Configured{GetBindingForEndpoint(endpointConfiguration), soap::EndpointAddress(remoteAddress)})
    {
    }
    ServiceClientBase(EndpointConfiguration endpointConfiguration, soap::EndpointAddress remoteAddress)
        : ServiceClientBase(Configured{GetBindingForEndpoint(endpointConfiguration), std::move(remoteAddress)})
    {
    }
    // The one the system uses.
    ServiceClientBase(std::shared_ptr<soap::BasicHttpBinding> binding, soap::EndpointAddress remoteAddress)
        : ClientBase(std::move(binding), std::move(remoteAddress))
    {
        SetTrustedAuthorities(DeploymentTrust::CaCertificates());
    }

    // The client's channel (made on first use).
    TChannel& Channel() { return static_cast<TChannel&>(InnerChannel()); }

    // The event-based open and close: no argument array, no result array;
    // the outcome arrives through OpenCompleted and CloseCompleted.
    void OpenAsync() { OpenAsync(QVariant()); }
    void OpenAsync(QVariant userState)
    {
        invokeGroup(onBeginOpenDelegate, onEndOpenDelegate, onOpenCompletedDelegate, &ClientBase::BeginOpen,
                    &ClientBase::EndOpen, OpenCompleted, std::move(userState));
    }
    void CloseAsync() { CloseAsync(QVariant()); }
    void CloseAsync(QVariant userState)
    {
        invokeGroup(onBeginCloseDelegate, onEndCloseDelegate, onCloseCompletedDelegate, &ClientBase::BeginClose,
                    &ClientBase::EndClose, CloseCompleted, std::move(userState));
    }

    OpenCloseEvent OpenCompleted;
    OpenCloseEvent CloseCompleted;

    // The channel's cookie container; null when its binding does not allow
    // cookies.
    std::shared_ptr<soap::CookieContainer> CookieContainer()
    {
        soap::CookieContainerManager* manager = InnerChannel().GetCookieContainerManager();
        return manager ? manager->Container() : nullptr;
    }
    // Throws InvalidOperationError when the binding does not allow cookies.
    void SetCookieContainer(std::shared_ptr<soap::CookieContainer> container)
    {
        soap::CookieContainerManager* manager = InnerChannel().GetCookieContainerManager();
        if (!manager)
            throw soap::InvalidOperationError(
                QStringLiteral("The client keeps no cookies: its binding does not allow cookies."));
        manager->SetContainer(std::move(container));
    }

protected:
    std::unique_ptr<soap::ChannelBase> CreateChannel() override
    {
        return std::make_unique<TChannel>(static_cast<Derived&>(*this));
    }

private:
    using Configured = std::pair<std::shared_ptr<soap::BasicHttpBinding>, soap::EndpointAddress>;
    explicit ServiceClientBase(Configured endpoint)
        : ServiceClientBase(std::move(endpoint.first), std::move(endpoint.second))
    {
    }

    // For DefaultEndpoint: a fresh binding with the largest buffer and
    // message sizes (2147483647) and transport security; the built-in
    // address. Any other configuration throws InvalidOperationError naming it.
    static std::shared_ptr<soap::BasicHttpBinding> GetBindingForEndpoint(EndpointConfiguration endpointConfiguration)
    {
        checkConfiguration(endpointConfiguration);
        auto binding = std::make_shared<soap::BasicHttpBinding>();
        binding->MaxBufferSize = std::numeric_limits<qint32>::max();
        binding->MaxReceivedMessageSize = std::numeric_limits<qint32>::max();
        binding->SecurityMode = soap::BasicHttpSecurityMode::Transport;
        return binding;
    }
    static soap::EndpointAddress GetEndpointAddress(EndpointConfiguration endpointConfiguration)
    {
        checkConfiguration(endpointConfiguration);
        return soap::EndpointAddress(Derived::DefaultAddress);
    }
    static std::shared_ptr<soap::BasicHttpBinding> GetDefaultBinding()
    {
        return GetBindingForEndpoint(EndpointConfiguration::DefaultEndpoint);
    }
    static soap::EndpointAddress GetDefaultEndpointAddress()
    {
        return GetEndpointAddress(EndpointConfiguration::DefaultEndpoint);
    }
    static void checkConfiguration(EndpointConfiguration endpointConfiguration)
    {
        if (endpointConfiguration != EndpointConfiguration::DefaultEndpoint) {
            throw soap::InvalidOperationError(
                QStringLiteral("The endpoint configuration %1 is not known; the only one is DefaultEndpoint (0).")
                    .arg(qint32(endpointConfiguration)));
        }
    }

    using BeginHalf = soap::AsyncResultPtr (ClientBase::*)(soap::AsyncCallback, QVariant);
    using EndHalf = void (ClientBase::*)(const soap::AsyncResultPtr&);

    // Makes the group's three delegates on first use and invokes them.
    void invokeGroup(BeginOperationDelegate& onBegin, EndOperationDelegate& onEnd, SendOrPostCallback& onCompleted,
                     BeginHalf begin, EndHalf end, OpenCloseEvent& event, QVariant userState)
    {
        if (!onBegin) {
            onBegin = [this, begin](const soap::ObjectArray&, soap::AsyncCallback callback, QVariant state) {
                return (this->*begin)(std::move(callback), std::move(state));
            };
        }
        if (!onEnd) {
            onEnd = [this, end](const soap::AsyncResultPtr& result) -> soap::ObjectArray {
                (this->*end)(result);
                return nullptr;
            };
        }
        if (!onCompleted) {
            onCompleted = [this, &event](const soap::InvokeAsyncCompletedEventArgs& e) {
                event.RaiseWith([&] {
                    return std::tuple<Derived&, soap::AsyncCompletedEventArgs>(
                        static_cast<Derived&>(*this), soap::AsyncCompletedEventArgs(e.Error(), e.Cancelled(), e.UserState()));
                });
            };
        }
        InvokeAsync(onBegin, nullptr, onEnd, onCompleted, std::move(userState));
    }

    BeginOperationDelegate onBeginOpenDelegate;
    EndOperationDelegate onEndOpenDelegate;
    SendOrPostCallback onOpenCompletedDelegate;
    BeginOperationDelegate onBeginCloseDelegate;
    EndOperationDelegate onEndCloseDelegate;
    SendOrPostCallback onCloseCompletedDelegate;
};

} // namespace penmark
