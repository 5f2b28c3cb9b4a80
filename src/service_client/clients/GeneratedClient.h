/*
 * Gives a service client its typed channel, event-based open and close, and access to cookies.
 * OpenAsync() and CloseAsync() each build three delegates on first use, keep them in members and
 * hand them to InvokeAsync(); the completion delegate then raises the matching event through
 * raise(). The casts here rely on Derived being the class that inherits from this template, and on
 * TChannel being what CreateChannel() makes.
 */
#pragma once

#include "platform/soap/ClientBase.h"
#include "platform/soap/CookieContainer.h"
#include "platform/soap/Event.h"
#include "platform/soap/SoapErrors.h"
#include "service_client/clients/DeploymentTrust.h"

#include <memory>

namespace penmark {

// What the two service clients share besides their operations: the typed
// channel, the open and close group in the event-based form, the cookie
// container, the endpoint-configuration failure, and the trust of the
// deployment's extra certification authorities.
template<class Derived, class TChannel>
class GeneratedClient : public soap::ClientBase
{
public:
    using OpenCloseEvent = soap::Event<Derived&, const soap::AsyncCompletedEventArgs&>;

    // The client's channel (made on first use).
    TChannel& Channel() { return static_cast<TChannel&>(InnerChannel()); }

    // Without a state of the caller's own, the completed event carries an invalid QVariant.
    void OpenAsync() { OpenAsync(QVariant()); }
    void OpenAsync(QVariant userState)
    {
        // Built once and used again by later calls; the lambdas capture this, so they are bound to
        // this one client.
        if (!onBeginOpenDelegate) {
            onBeginOpenDelegate = [this](const soap::ObjectArray&, soap::AsyncCallback callback, QVariant state) {
                return BeginOpen(std::move(callback), std::move(state));
            };
        }
        if (!onEndOpenDelegate) {
            onEndOpenDelegate = [this](const soap::AsyncResultPtr& result) -> soap::ObjectArray {
                EndOpen(result);
                // Opening has no result to hand on, hence the null array.
                return nullptr;
            };
        }
        if (!onOpenCompletedDelegate)
            onOpenCompletedDelegate = [this](const soap::InvokeAsyncCompletedEventArgs& e) { raise(OpenCompleted, e); };
        // The null argument array is fine for the begin delegate, which ignores that parameter.
        InvokeAsync(onBeginOpenDelegate, nullptr, onEndOpenDelegate, onOpenCompletedDelegate, std::move(userState));
    }

    void CloseAsync() { CloseAsync(QVariant()); }
    void CloseAsync(QVariant userState)
    {
        // Same scheme as OpenAsync(), with delegates of its own, so the two operations share no
        // state here.
        if (!onBeginCloseDelegate) {
            onBeginCloseDelegate = [this](const soap::ObjectArray&, soap::AsyncCallback callback, QVariant state) {
                return BeginClose(std::move(callback), std::move(state));
            };
        }
        if (!onEndCloseDelegate) {
            onEndCloseDelegate = [this](const soap::AsyncResultPtr& result) -> soap::ObjectArray {
                EndClose(result);
                return nullptr;
            };
        }
        if (!onCloseCompletedDelegate)
            onCloseCompletedDelegate = [this](const soap::InvokeAsyncCompletedEventArgs& e) { raise(CloseCompleted, e); };
        InvokeAsync(onBeginCloseDelegate, nullptr, onEndCloseDelegate, onCloseCompletedDelegate, std::move(userState));
    }

    OpenCloseEvent OpenCompleted;
    OpenCloseEvent CloseCompleted;

    // The channel's cookie container; null when its binding does not allow
    // cookies.
    std::shared_ptr<soap::CookieContainer> CookieContainer()
    {
        soap::CookieContainerManager* manager = InnerChannel().GetCookieContainerManager();
        // The manager is asked for at each call, so a container set later is the one returned.
        return manager ? manager->Container() : nullptr;
    }
    // Throws InvalidOperationError when the binding does not allow cookies.
    void SetCookieContainer(std::shared_ptr<soap::CookieContainer> container)
    {
        soap::CookieContainerManager* manager = InnerChannel().GetCookieContainerManager();
        // Setting fails loudly where the getter gives null: a caller who sets a container expects
        // its cookies to be sent.
        if (!manager)
            throw soap::InvalidOperationError(
                QStringLiteral("The client keeps no cookies: its binding does not allow cookies."));
        manager->SetContainer(std::move(container));
    }

protected:
    GeneratedClient(std::shared_ptr<soap::BasicHttpBinding> binding, soap::EndpointAddress address)
        : ClientBase(std::move(binding), std::move(address))
    {
        // Reads the certificate files while the client is being constructed, so a bad file throws
        // from the constructor and no client comes to exist. The list is fetched once per client:
        // a file changed later counts for clients made after that.
        SetTrustedAuthorities(DeploymentTrust::CaCertificates());
    }

    // Static, so a derived class can call it while it still works out the arguments for this
    // constructor. For configuration 1 the text begins "The endpoint configuration 1 is not
    // known".
    [[noreturn]] static void ThrowUnknownConfiguration(qint32 configuration)
    {
        throw soap::InvalidOperationError(
            QStringLiteral("The endpoint configuration %1 is not known; the only one is DefaultEndpoint (0).")
                .arg(configuration));
    }

    std::unique_ptr<soap::ChannelBase> CreateChannel() override
    {
        // The channel gets its client as Derived&, so it must not be made from this class's
        // constructor, when the Derived part does not exist yet.
        return std::make_unique<TChannel>(static_cast<Derived&>(*this));
    }

private:
    void raise(OpenCloseEvent& event, const soap::InvokeAsyncCompletedEventArgs& e)
    {
        // The lambda builds the event's arguments: the client by reference, and a fresh args
        // object with only the error, the cancelled flag and the user state of e. Any results in e
        // are left out, as open and close have none.
        event.RaiseWith([&] {
            return std::tuple<Derived&, soap::AsyncCompletedEventArgs>(
                static_cast<Derived&>(*this), soap::AsyncCompletedEventArgs(e.Error(), e.Cancelled(), e.UserState()));
        });
    }

    // Empty until the first OpenAsync() or CloseAsync(), which test for that before they fill
    // them.
    BeginOperationDelegate onBeginOpenDelegate;
    EndOperationDelegate onEndOpenDelegate;
    SendOrPostCallback onOpenCompletedDelegate;
    BeginOperationDelegate onBeginCloseDelegate;
    EndOperationDelegate onEndCloseDelegate;
    SendOrPostCallback onCloseCompletedDelegate;
};

} // namespace penmark
