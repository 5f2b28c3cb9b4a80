// What the clients are besides their calls: the five constructors and their
// endpoint defaults, the argument arrays of the event-based form, and the
// cookie container.

#include "ServicePeerTest.h"

#include "platform/soap/SoapErrors.h"

#include <QNetworkCookie>

#include <gtest/gtest.h>

#include <limits>

using namespace penmark;
using test::RunTask;

namespace {

// Checks what a client shows besides the results of its calls. The default-endpoint test looks at
// the clients' bindings and addresses, and the refusal test at constructors that must throw. The
// argument-array test uses no client at all, just the packing and unpacking templates. The cookie
// test is the one that sends requests, two in a row over one client, because a kept cookie can be
// seen only on the request after the answer that set it.
class ClientShapeTest : public test::ServicePeerTest
{
};

TEST_F(ClientShapeTest, TheDefaultEndpointHasTheLargestSizesTransportSecurityAndTheBuiltInAddress)
{
    const Service1Client first;
    const Service2Client second(Service2Client::Service2EndpointConfiguration::DefaultEndpoint);
    // The casts give both pointers one type, which a braced list in a range-for needs, so the
    // constructor without arguments and the one naming the configuration go through the same
    // checks.
    for (const soap::ClientBase* client : {static_cast<const soap::ClientBase*>(&first),
                                           static_cast<const soap::ClientBase*>(&second)}) {
        const soap::BasicHttpBinding& binding = *client->Binding();
        EXPECT_EQ(binding.MaxBufferSize, std::numeric_limits<qint32>::max());
        EXPECT_EQ(binding.MaxReceivedMessageSize, std::numeric_limits<qint32>::max());
        EXPECT_EQ(binding.SecurityMode, soap::BasicHttpSecurityMode::Transport);
        // Time-out and quotas are compared with a freshly built binding, so this holds the client
        // to leaving them at their defaults whatever those are.
        EXPECT_EQ(binding.SendTimeout, soap::BasicHttpBinding().SendTimeout);
        EXPECT_EQ(binding.Quotas.MaxStringContentLength, soap::ReaderQuotas().MaxStringContentLength);
    }
    EXPECT_EQ(first.Endpoint().Uri().toString(), QString(deployment::Service1DefaultAddress));
    EXPECT_EQ(second.Endpoint().Uri().toString(), QString(deployment::Service2DefaultAddress));

    // An address given beside the configuration replaces the built-in one.
    const Service1Client withAddress(Service1Client::Service1EndpointConfiguration::DefaultEndpoint,
                                     QStringLiteral("https://example.invalid/s1"));
    EXPECT_EQ(withAddress.Endpoint().Uri().path(), QStringLiteral("/s1"));
}

TEST_F(ClientShapeTest, AnUnknownEndpointConfigurationIsRefusedNamingIt)
{
    const auto unknown = static_cast<Service1Client::Service1EndpointConfiguration>(1);
    try {
        // The address is well formed, so the configuration value is what the constructor has to
        // refuse.
        Service1Client client(unknown, QStringLiteral("https://example.invalid/"));
        FAIL() << "no error";
    } catch (const soap::InvalidOperationError& error) {
        EXPECT_TRUE(error.Message().contains(u'1')) << error.Message().toStdString();
    }
    EXPECT_THROW(Service2Client(static_cast<Service2Client::Service2EndpointConfiguration>(1)),
                 soap::InvalidOperationError);
}

TEST_F(ClientShapeTest, TheBeginAdaptorChecksTheArgumentArray)
{
    using Op = Service1Op22Operation;
    // The operation takes six arguments; an array of two is refused as an invalid operation, a
    // different error from that of a wrong element type below.
    EXPECT_THROW(UnpackArguments<Op>(std::make_shared<QList<soap::SoapValue>>(QList<soap::SoapValue>{QString(), QString()})),
                 soap::InvalidOperationError);
    // The count is right here, but element 2 holds the text "7" where an integer belongs. Text is
    // not parsed into a number, so this is a cast error.
    EXPECT_THROW(UnpackArguments<Op>(std::make_shared<QList<soap::SoapValue>>(
                     QList<soap::SoapValue>{QString(), QString(), QStringLiteral("7"), QString(), QString(), QString()})),
                 soap::InvalidCastError);
    // Packing and unpacking must be inverse: 7 returns as an integer, and the null text returns
    // null, not merely empty.
    const auto unpacked = UnpackArguments<Op>(
        PackObjectArray<Op>({QStringLiteral("a"), QString(), 7, QString(), QString(), QStringLiteral("f")}));
    EXPECT_EQ(std::get<2>(unpacked), 7);
    EXPECT_TRUE(std::get<1>(unpacked).isNull());
}

TEST_F(ClientShapeTest, KeepsCookiesOnlyWhenTheBindingAllowsThem)
{
    // Without AllowCookies there is no container, and setting one throws instead of being ignored.
    auto plain = Client1();
    EXPECT_EQ(plain->CookieContainer(), nullptr);
    EXPECT_THROW(plain->SetCookieContainer(std::make_shared<soap::CookieContainer>()), soap::InvalidOperationError);

    peer::PeerResponse first = Result<Service1Op10Operation>(QStringLiteral("1"));
    // A Secure cookie goes back over HTTPS alone, which the Transport binding provides, and Path=/
    // makes it match the service's path.
    first.Headers.append(QPair<QByteArray, QByteArray>("Set-Cookie", "session=abc; Path=/; Secure"));
    // The two answers are used in turn and just the first sets the cookie, so a Cookie header on
    // the second request must come from the container.
    Answer<Service1Op10Operation>({first, Result<Service1Op10Operation>(QStringLiteral("2"))});
    auto binding = TrustingBinding();
    binding->AllowCookies = true;
    auto client = Client1(binding);
    auto shared = std::make_shared<soap::CookieContainer>();
    client->SetCookieContainer(shared);
    Service1TaskWrapper wrapper(client);

    RunTask(wrapper.Service1Op10TaskAsync(QStringLiteral("a")));
    RunTask(wrapper.Service1Op10TaskAsync(QStringLiteral("b")));
    EXPECT_EQ(client->CookieContainer(), shared);
    ASSERT_EQ(shared->GetCookies(BaseAddress()).size(), 1);
    // Name and value are sent back; the attributes Path and Secure are not.
    EXPECT_EQ(Requests().at(1).Header("Cookie"), "session=abc");
}

} // namespace
