// How a call fails: SOAP faults, HTTP statuses, redirections, TLS, time-outs,
// size limits and the proxy's demand for credentials, each reaching the
// awaiting caller as its typed error.

#include "ServicePeerTest.h"

#include "platform/core/Error.h"
#include "platform/soap/DefaultWebProxy.h"
#include "platform/soap/FaultException.h"
#include "platform/soap/SoapErrors.h"
#include "support/TempDataDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace penmark;
using test::RunTask;

namespace {

// Each test first scripts what the peer will answer and then makes a real call through a wrapper.
// Ask runs the call to its end and lets its exception through, so a test can check the error just
// as an awaiting caller would get it.
class CallFailureTest : public test::ServicePeerTest
{
protected:
    QString Ask(Service1TaskWrapper& wrapper) { return RunTask(wrapper.Service1Op10TaskAsync(QStringLiteral("q"))); }

    // Returns the error by value so that a test can go on checking it. Any exception not derived
    // from E passes through and fails the test. E needs a constructor taking a status and a
    // message for the path where the call succeeds.
    template<class E>
    E AskAndCatch(Service1TaskWrapper& wrapper)
    {
        try {
            Ask(wrapper);
        } catch (const E& error) {
            return error;
        }
        ADD_FAILURE() << "the call did not fail as expected";
        // This only satisfies the return type. Its status of 0 equals what the connection tests
        // expect, so it is ADD_FAILURE above that makes an unexpected success fail.
        return E(0, QString());
    }
};

TEST_F(CallFailureTest, ASoapFaultCarriesItsCodeStringAndDetail)
{
    // The ampersand checks that the fault text is escaped in the XML and decoded again on the way
    // back. The detail must return as markup, with its element and namespace, not just as the text
    // 17.
    Answer<Service1Op10Operation>({peer::SoapAnswers::Fault(
        QStringLiteral("s:Client"), QStringLiteral("The signature & timestamp do not match."),
        QStringLiteral("<Problem xmlns=\"urn:detail\"><Code>17</Code></Problem>"))});
    Service1TaskWrapper wrapper(Client1());

    try {
        Ask(wrapper);
        FAIL() << "no fault";
    } catch (const soap::FaultException& fault) {
        EXPECT_EQ(fault.Code(), QStringLiteral("s:Client"));
        EXPECT_EQ(fault.FaultString(), QStringLiteral("The signature & timestamp do not match."));
        EXPECT_EQ(fault.Message(), fault.FaultString());
        EXPECT_EQ(fault.Detail(), QStringLiteral("<Problem xmlns=\"urn:detail\"><Code>17</Code></Problem>"));
    }
}

TEST_F(CallFailureTest, AnHttpStatusBecomesAnHttpErrorWithThatStatus)
{
    // None of these bodies is a SOAP envelope, so the status has to decide the error before anyone
    // tries to parse the body; the HTML page would otherwise surface as an XML error.
    const struct {
        peer::PeerResponse answer;
        int status;
        const char* inMessage;
    } cases[] = {
        {peer::PeerResponse::Text(401, ""), 401, "HTTP 401"},
        {peer::PeerResponse::Text(500, "<html>broken</html>", "text/html"), 500, "HTTP 500 Internal Server Error"},
        {peer::PeerResponse::Text(404, ""), 404, "HTTP 404"},
        {peer::PeerResponse::Text(503, "busy"), 503, "HTTP 503"},
    };
    for (const auto& c : cases) {
        Peer().ClearRequests();
        Answer<Service1Op10Operation>({c.answer});
        Service1TaskWrapper wrapper(Client1());
        const HttpError error = AskAndCatch<HttpError>(wrapper);
        EXPECT_EQ(error.StatusCode(), c.status);
        EXPECT_TRUE(error.Message().contains(QLatin1String(c.inMessage))) << error.Message().toStdString();
    }
}

TEST_F(CallFailureTest, ARedirectionIsAnErrorAndIsNotFollowed)
{
    peer::PeerResponse moved = peer::PeerResponse::Text(302, "");
    moved.Headers.append(QPair<QByteArray, QByteArray>("Location", Peer().Address(QStringLiteral("/elsewhere")).toEncoded()));
    Answer<Service1Op10Operation>({moved});
    // The target really would answer with a valid result. If the client followed the redirection,
    // the call would succeed with "followed" and AskAndCatch would report it.
    Peer().AddRoute({{}, QStringLiteral("/elsewhere"), {}, peer::PeerRoute::Scripted({Result<Service1Op10Operation>(QStringLiteral("followed"))})});
    Service1TaskWrapper wrapper(Client1());

    const HttpError error = AskAndCatch<HttpError>(wrapper);
    EXPECT_EQ(error.StatusCode(), 302);
    EXPECT_TRUE(error.Message().contains(QLatin1String("/elsewhere"))) << error.Message().toStdString();
    // The one request is the original call; a second would be the visit to the new location.
    EXPECT_EQ(Requests().size(), 1);
}

TEST_F(CallFailureTest, APeerThatCannotProveItsIdentityIsRefused)
{
    for (peer::PeerIdentity identity : {peer::PeerIdentity::Untrusted, peer::PeerIdentity::WrongHost}) {
        const auto stranger = StartPeer(identity);
        // The peer is ready to give a normal answer, so only the check of its identity can make
        // the call fail.
        stranger->AddRoute({{}, {}, {}, peer::PeerRoute::Scripted({Result<Service1Op10Operation>(QStringLiteral("x"))})});
        Service1TaskWrapper wrapper(std::make_shared<Service1Client>(
            TrustingBinding(), soap::EndpointAddress(stranger->Address(QLatin1String(Service1Path)).toString())));

        const HttpError error = AskAndCatch<HttpError>(wrapper);
        // Status 0 means that no HTTP answer came at all, which tells a failed connection from a
        // refusal by the server.
        EXPECT_EQ(error.StatusCode(), 0);
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("The secure connection to 127.0.0.1 failed:")))
            << error.Message().toStdString();
        // The connection broke off before the request was sent, so the stranger saw nothing of its
        // content.
        EXPECT_TRUE(stranger->Requests().isEmpty());
    }
}

TEST_F(CallFailureTest, TheDeploymentsAuthorityIsTrustedOnlyWhenTheConfigurationNamesIt)
{
    Answer<Service1Op10Operation>({Result<Service1Op10Operation>(QStringLiteral("trusted"))});
    auto binding = TrustingBinding();
    // Leaves the binding without any authority of its own, so trust can come only from the
    // configuration file written below.
    binding->CaCertificates.clear();

    Service1TaskWrapper before(Client1(binding));
    EXPECT_EQ(AskAndCatch<HttpError>(before).StatusCode(), 0);

    QFile config(test::TempDataDir::File(QStringLiteral("deployment.json")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("{\"caCertificates\": [\"%1\"]}").arg(CaFile()).toUtf8());
    // Closing flushes the file, which must be complete before the next client is created and reads
    // it.
    config.close();
    // The binding is the same and its list is still empty; the only change since the failed call
    // is the file, so success here comes from the configuration.
    Service1TaskWrapper after(Client1(binding));
    EXPECT_EQ(Ask(after), QStringLiteral("trusted"));
}

TEST_F(CallFailureTest, ACallWithoutItsWholeAnswerInTimeFails)
{
    using std::chrono::milliseconds;
    peer::PeerResponse late = Result<Service1Op10Operation>(QStringLiteral("late"));
    late.DelayMs = 60000;
    // The status line and headers at once, then a pause far longer than the
    // call waits.
    peer::PeerResponse halted = Result<Service1Op10Operation>(QStringLiteral("halted"));
    halted.TrickleMs = 60000;
    // The send time-out covers the whole call from its start, so it gives the same message whether
    // nothing or only the headers have arrived. The receive time-out measures silence, and its
    // message tells "nothing" from "nothing more". With a limit of 300 ms against a pause of 60000
    // ms, the limit runs out long before the peer goes on.
    const struct
    {
        const char* name;
        peer::PeerResponse answer;
        // The limit under test is short, the other one a guard.
        milliseconds send, receive;
        QString message;
    } cases[] = {
        {"no answer within the send time-out", late, milliseconds(300), milliseconds(test::WaitGuardMs),
         QStringLiteral("The service at 127.0.0.1 took too long: its whole answer had not arrived 300 ms after the "
                        "call started, so the call was stopped.")},
        {"no whole answer within the send time-out", halted, milliseconds(300), milliseconds(test::WaitGuardMs),
         QStringLiteral("The service at 127.0.0.1 took too long: its whole answer had not arrived 300 ms after the "
                        "call started, so the call was stopped.")},
        {"nothing within the receive time-out", late, milliseconds(test::WaitGuardMs), milliseconds(300),
         QStringLiteral("The service at 127.0.0.1 sent nothing for 300 ms.")},
        {"headers, then nothing within the receive time-out", halted, milliseconds(test::WaitGuardMs),
         milliseconds(300), QStringLiteral("The service at 127.0.0.1 sent nothing more of its answer for 300 ms.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's route so that it cannot answer in place of this one.
        Peer().ClearRoutes();
        Answer<Service1Op10Operation>({c.answer});
        // A new binding for each case keeps the short limit of one from carrying over into the
        // next.
        auto binding = TrustingBinding();
        binding->SendTimeout = c.send;
        binding->ReceiveTimeout = c.receive;
        Service1TaskWrapper wrapper(Client1(binding));

        const HttpError error = AskAndCatch<HttpError>(wrapper);
        EXPECT_EQ(error.StatusCode(), 0);
        EXPECT_EQ(error.Message(), c.message);
    }
}

TEST_F(CallFailureTest, AnAnswerOverTheSizeLimitIsRefused)
{
    // The 5000 characters take one byte each in UTF-8, so the text alone passes the limit of 4096
    // before the envelope around it is counted.
    Answer<Service1Op10Operation>({Result<Service1Op10Operation>(QString(5000, u'x'))});
    auto binding = TrustingBinding();
    binding->MaxReceivedMessageSize = 4096;
    Service1TaskWrapper wrapper(Client1(binding));

    EXPECT_THROW(Ask(wrapper), soap::QuotaExceededError);
}

// The process's default web proxy, set for one test.
class ProxyScope
{
public:
    // The proxy settings belong to the whole process, so the destructor restores them even when a
    // failed assertion leaves the test early. Otherwise later calls would go to a proxy that no
    // longer runs.
    explicit ProxyScope(const QUrl& address) { soap::DefaultWebProxy::SetAddress(address); }
    ~ProxyScope()
    {
        soap::DefaultWebProxy::SetAddress(QUrl());
        // The constructor sets no credentials, but the test does while this object lives, so they
        // are cleared here too.
        soap::DefaultWebProxy::ClearCredentials();
    }
};

TEST_F(CallFailureTest, TheProxyDemandsCredentialsUntilTheRightOnesCome)
{
    Answer<Service1Op10Operation>({Result<Service1Op10Operation>(QStringLiteral("through"))});
    Peer().StartProxy(QStringLiteral("proxy-user"), QStringLiteral("proxy-secret"));
    // Comes after StartProxy, which the address depends on, and before the clients, so they are
    // destroyed while the proxy is still set.
    const ProxyScope proxy(Peer().ProxyAddress());

    Service1TaskWrapper none(Client1());
    EXPECT_EQ(AskAndCatch<HttpError>(none).StatusCode(), 407);

    soap::DefaultWebProxy::SetCredentials(QStringLiteral("proxy-user"), QStringLiteral("wrong"));
    // Each attempt uses a new client, created after the credentials were changed.
    Service1TaskWrapper wrong(Client1());
    EXPECT_EQ(AskAndCatch<HttpError>(wrong).StatusCode(), 407);
    // Both refused calls ended at the proxy with 407, and the service behind it received no
    // request.
    EXPECT_TRUE(Requests().isEmpty());

    soap::DefaultWebProxy::SetCredentials(QStringLiteral("proxy-user"), QStringLiteral("proxy-secret"));
    Service1TaskWrapper right(Client1());
    EXPECT_EQ(Ask(right), QStringLiteral("through"));
    EXPECT_EQ(Requests().size(), 1);
    // CONNECT asks the proxy for a tunnel, so the service request itself travels inside it and is
    // counted by the peer, not by the proxy.
    EXPECT_EQ(Peer().ProxyRequests().last().Method, "CONNECT");
}

} // namespace
