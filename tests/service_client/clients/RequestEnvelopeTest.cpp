// The exact request a call sends: method, path, headers and the SOAP 1.1
// envelope, compared with a hand-written golden text.

#include "ServicePeerTest.h"

#include "support/GoldenXml.h"

#include <gtest/gtest.h>

using namespace penmark;
using test::RunTask;

namespace {

class RequestEnvelopeTest : public test::ServicePeerTest
{
};

// Service1Op13(text, null text, record): a text with markup and a carriage
// return, a nil parameter, and a record whose members travel in the contract
// namespace, with a nested record and its nil members.
const char* const Golden = R"(
<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">
  <s:Body>
    <o:Service1Op13 xmlns:o="urn:penmark:service1" xmlns:i="http://www.w3.org/2001/XMLSchema-instance">
      <o:arg0>a &lt; b&#xD;</o:arg0>
      <o:arg1 i:nil="true"/>
      <o:arg2 xmlns="urn:penmark:service1:contracts">
        <Value217>one &amp; two</Value217>
        <Header>
          <Value010 i:nil="true"/>
          <Value011 i:nil="true"/>
          <Value012>device-7</Value012>
          <Value013 i:nil="true"/>
          <Certificate i:nil="true"/>
          <Value015 i:nil="true"/>
          <Signature>AQL/</Signature>
          <Timestamp i:nil="true"/>
        </Header>
        <Value203></Value203>
        <Value003 i:nil="true"/>
      </o:arg2>
    </o:Service1Op13>
  </s:Body>
</s:Envelope>)";

TEST_F(RequestEnvelopeTest, SendsTheOperationAsASoap11PostWithItsQuotedAction)
{
    Answer<Service1Op13Operation>({Result<Service1Op13Operation>(QStringLiteral("<Value215>ok</Value215>"))});
    auto binding = TrustingBinding();
    binding->ClientCredentialType = soap::HttpClientCredentialType::Basic;
    auto client = Client1(binding);
    client->Credentials().UserName = {QStringLiteral("user"), QStringLiteral("p\u00e4ss")};
    Service1TaskWrapper wrapper(client);

    auto header = std::make_shared<Service1RequestHeader>();
    header->SetValue012(QStringLiteral("device-7"));
    header->SetSignature(QByteArray("\x01\x02\xff", 3));
    auto request = std::make_shared<Service1Record41>();
    request->SetValue217(QStringLiteral("one & two"));
    request->SetHeader(header);
    request->SetValue203(QStringLiteral(""));
    const auto answer =
        RunTask(wrapper.Service1Op13TaskAsync(QStringLiteral("a < b\r"), QString(), request));
    EXPECT_EQ(answer->Value215(), QStringLiteral("ok"));

    ASSERT_EQ(Requests().size(), 1);
    const peer::PeerRequest& sent = Requests().at(0);
    EXPECT_EQ(sent.Method, "POST");
    EXPECT_EQ(sent.Path, QLatin1String(Service1Path));
    EXPECT_EQ(sent.Header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(sent.Header("SOAPAction"), "\"urn:penmark:service1/IService1/Service1Op13\"");
    EXPECT_EQ(sent.Header("Authorization"), "Basic " + QByteArray("user:p\xc3\xa4ss").toBase64());
    EXPECT_EQ(sent.Body.toStdString(), test::CompactXml(Golden));
}

TEST_F(RequestEnvelopeTest, SendsCredentialsOnlyWhenTheBindingAsksForBasic)
{
    Answer<Service1Op10Operation>({Result<Service1Op10Operation>(QStringLiteral("x"))});
    auto client = Client1();
    client->Credentials().UserName = {QStringLiteral("user"), QStringLiteral("secret")};
    Service1TaskWrapper wrapper(client);

    RunTask(wrapper.Service1Op10TaskAsync(QStringLiteral("q")));
    EXPECT_TRUE(Requests().at(0).Header("Authorization").isNull());
}

} // namespace
