#pragma once

#include "platform/soap/AsyncResult.h"
#include "platform/soap/BasicHttpBinding.h"
#include "platform/soap/ChannelBase.h"
#include "platform/soap/EndpointAddress.h"
#include "platform/soap/InvokeAsyncCompletedEventArgs.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace penmark::soap {

enum class CommunicationState : qint32 { Created = 0, Opening, Opened, Closing, Closed, Faulted };

// The user name and password a client answers the service's request for
// credentials with (when the binding's credential type asks for Basic).
struct UserNamePasswordCredential
{
    QString UserName;
    QString Password;
};

struct ClientCredentials
{
    UserNamePasswordCredential UserName;
};

// The base of the service clients: the binding and endpoint a client was
// made with, its credentials, its channel (made on first use through
// CreateChannel) and its life: Created, Opened (at the first call or by
// Open), Closing while a close waits for the calls in flight, Closed. A
// closed client refuses new calls; make a new one.
//
// A client and its channel belong to the thread that made them; their calls,
// callbacks and events all run there. Destroying a client ends its calls in
// flight: they fail, and their callbacks must not use the client any more
// (the task wrappers keep their client alive until their calls end).
class ClientBase
{
public:
    using BeginOperationDelegate =
        std::function<AsyncResultPtr(const ObjectArray& inValues, AsyncCallback callback, QVariant state)>;
    using EndOperationDelegate = std::function<ObjectArray(const AsyncResultPtr& result)>;
    using SendOrPostCallback = std::function<void(const InvokeAsyncCompletedEventArgs& state)>;

    virtual ~ClientBase();
    ClientBase(const ClientBase&) = delete;
    ClientBase& operator=(const ClientBase&) = delete;

    const std::shared_ptr<BasicHttpBinding>& Binding() const { return m_binding; }
    const EndpointAddress& Endpoint() const { return m_endpoint; }
    ClientCredentials& Credentials() { return m_credentials; }
    const ClientCredentials& Credentials() const { return m_credentials; }
    CommunicationState State() const { return m_state; }

    // Certification authorities this client's connections trust beside the
    // system's roots and the binding's own.
    const QList<QSslCertificate>& TrustedAuthorities() const { return m_authorities; }
    void SetTrustedAuthorities(QList<QSslCertificate> authorities) { m_authorities = std::move(authorities); }

    // The channel, made on first use.
    ChannelBase& InnerChannel();

    // Opening has nothing to wait for over HTTP: it completes at once.
    AsyncResultPtr BeginOpen(AsyncCallback callback, QVariant state);
    void EndOpen(const AsyncResultPtr& result);
    // Completes when no call is in flight any more; calls still in flight
    // after the binding's close time-out are aborted and the close fails.
    AsyncResultPtr BeginClose(AsyncCallback callback, QVariant state);
    void EndClose(const AsyncResultPtr& result);
    // Ends every call in flight (they fail) and closes at once.
    void Abort();

    // The event-based call: runs `begin` with the argument array, takes the
    // result array from `end` when the operation completes (a failure of
    // either is captured), and posts `completed` to this thread's event loop
    // with the results, the failure, the cancelled flag and `userState`.
    // Returns at once; nothing of the call's outcome is thrown here.
    void InvokeAsync(BeginOperationDelegate begin, ObjectArray inValues, EndOperationDelegate end,
                     SendOrPostCallback completed, QVariant userState);

    // Called by the channel: a call may start (opens a new client; throws
    // CommunicationObjectError when the client is closing or closed).
    void EnsureOpenForCall();
    // Called by the channel when a call of it has ended.
    void CallEnded();

protected:
    ClientBase(std::shared_ptr<BasicHttpBinding> binding, EndpointAddress address);

    virtual std::unique_ptr<ChannelBase> CreateChannel() = 0;

private:
    void finishClose();

    // Expires when the client starts to go away; callbacks of its own calls
    // check it before they touch the client.
    std::shared_ptr<int> m_alive = std::make_shared<int>();
    std::shared_ptr<BasicHttpBinding> m_binding;
    EndpointAddress m_endpoint;
    ClientCredentials m_credentials;
    QList<QSslCertificate> m_authorities;
    CommunicationState m_state = CommunicationState::Created;
    QObject m_context;
    std::unique_ptr<ChannelBase> m_channel;
    AsyncResultPtr m_closing;
    QTimer m_closeTimer;
};

} // namespace penmark::soap
