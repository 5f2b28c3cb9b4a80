/*
 * Carries a call from its name and arguments to an HTTP POST and back to a value. BeginInvoke
 * checks the client and the address, writes the envelope and hands the request to the transport
 * with a handler. When an answer or a failure comes, the handler settles the Invocation, using
 * readAnswer for an answer, and tells the client that the call ended. EndInvoke takes the outcome
 * from that same handle. Binding, address and credentials are read from the client at each call,
 * while cookie support is fixed when the channel is made.
 */
#include "platform/soap/ChannelBase.h"

#include "platform/core/Error.h"
#include "platform/soap/ClientBase.h"
#include "platform/soap/SoapEnvelope.h"
#include "platform/soap/SoapErrors.h"

namespace penmark::soap {

namespace {

// The handle of one invocation, which knows its operation so that only the
// end half of that operation can take its outcome.
class Invocation : public AsyncResult
{
public:
    Invocation(QString operation, AsyncCallback callback, QVariant asyncState)
        : AsyncResult(std::move(callback), std::move(asyncState))
        , m_operation(std::move(operation))
    {
    }

    const QString& Operation() const { return m_operation; }

private:
    QString m_operation;
};

// Transport requires the scheme https and None requires http, so an http address under Transport
// throws before anything is sent.
void checkScheme(const BasicHttpBinding& binding, const QUrl& address)
{
    const bool secure = binding.SecurityMode == BasicHttpSecurityMode::Transport;
    const QLatin1String expected = secure ? QLatin1String("https") : QLatin1String("http");
    if (address.scheme() != expected) {
        throw InvalidOperationError(QStringLiteral("The address scheme \"%1\" does not fit the binding; \"%2\" is "
                                                   "expected.")
                                        .arg(address.scheme().left(20), expected));
    }
}

} // namespace

ChannelBase::ChannelBase(ClientBase& client, const ServiceDescription& service)
    : m_client(client)
    , m_service(service)
{
    if (client.Binding()->AllowCookies) {
        m_cookies = std::make_unique<CookieContainerManager>();
        m_transport.UseCookieJar(m_cookies->CreateJar());
    }
}

ChannelBase::~ChannelBase() = default;

AsyncResultPtr ChannelBase::BeginInvoke(QStringView operationName, const QList<SoapValue>& arguments,
                                        AsyncCallback callback, QVariant asyncState)
{
    // Comes first so that a closed client refuses before any other work. A client still in Created
    // becomes Opened here, even if a later check throws.
    m_client.EnsureOpenForCall();
    const OperationDescription& operation = m_service.Operation(operationName);
    const BasicHttpBinding& binding = *m_client.Binding();
    const QUrl& address = m_client.Endpoint().Uri();
    checkScheme(binding, address);

    HttpCall call;
    call.Url = address;
    call.Action = operation.Action;
    call.Body = SoapEnvelope::WriteRequest(m_service.Namespace(), operation, arguments);
    const UserNamePasswordCredential& user = m_client.Credentials().UserName;
    // Credentials go along only with Transport security, Basic chosen and a user name set;
    // otherwise the call carries none and no error is raised.
    if (binding.SecurityMode == BasicHttpSecurityMode::Transport
        && binding.ClientCredentialType == HttpClientCredentialType::Basic && !user.UserName.isEmpty()) {
        call.UserName = user.UserName;
        call.Password = user.Password;
    }

    auto result = std::make_shared<Invocation>(operation.Name, std::move(callback), std::move(asyncState));
    // The handler uses this channel and the operation by reference, so both must outlive the call;
    // the result is shared and may outlive them.
    m_transport.Post(binding, m_client.TrustedAuthorities(), call, [this, result, &operation](const HttpAnswer& answer, std::exception_ptr error) {
        if (!error) {
            // A failure to read the answer becomes the outcome of the call instead of escaping
            // into the transport.
            try {
                result->Complete(readAnswer(operation, answer));
            } catch (...) {
                result->Fail(std::current_exception());
            }
        } else {
            result->Fail(std::move(error));
        }
        // Called after the result is settled, because it may complete a close that was waiting for
        // this call.
        m_client.CallEnded();
    });
    return result;
}

SoapValue ChannelBase::EndInvoke(QStringView operationName, const QList<SoapValue>&, const AsyncResultPtr& result)
{
    // The cast also gives null for a null handle and for the plain AsyncResult of an open or
    // close.
    const auto* invocation = dynamic_cast<const Invocation*>(result.get());
    if (!invocation)
        throw InvalidOperationError(QStringLiteral("The result was not started by this stack."));
    // Checked before TakeOutcome, so ending a call under the wrong name leaves its outcome for the
    // right one.
    if (invocation->Operation() != operationName) {
        throw InvalidOperationError(QStringLiteral("The result belongs to %1, not to %2.")
                                        .arg(invocation->Operation(), operationName.left(80)));
    }
    return result->TakeOutcome();
}

CookieContainerManager* ChannelBase::GetCookieContainerManager()
{
    return m_cookies.get();
}

SoapValue ChannelBase::readAnswer(const OperationDescription& operation, const HttpAnswer& answer) const
{
    XmlReadOptions options;
    options.Known = &m_service.KnownTypes();
    options.Quotas = m_client.Binding()->Quotas;
    const bool success = answer.Status >= 200 && answer.Status < 300;
    // A fault is read whatever its status: a 500 with a fault body goes to ReadResponse, while a
    // 404 with an HTML page becomes the HttpError below.
    if (success || SoapEnvelope::IsFault(answer.Body))
        return SoapEnvelope::ReadResponse(m_service.Namespace(), operation, answer.Body, options);
    throw HttpError(answer.Status, QStringLiteral("The service at %1 answered HTTP %2%3.")
                                       .arg(m_client.Endpoint().Uri().host())
                                       .arg(answer.Status)
                                       .arg(answer.ReasonPhrase.isEmpty() ? QString() : u' ' + answer.ReasonPhrase.left(80)));
}

} // namespace penmark::soap
