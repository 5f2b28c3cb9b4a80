// The exact request a call sends: method, path, headers and the SOAP 1.1
// envelope, compared with a hand-written golden text.

#include "ServicePeerTest.h"

#include "support/GoldenXml.h"

#include "platform/core/Error.h"

#include <gtest/gtest.h>

using namespace penmark;
using test::RunTask;

namespace {

// Looks at requests from the peer's side, as it recorded them. The first test sends one call that
// mixes text, null and record arguments and compares the whole body with the golden envelope,
// which CompactXml first reduces to the form that is sent. The second runs a table of credential
// settings against a route that challenges until it sees the right header, and compares the
// Authorization headers received in order. Both need HTTPS clients made from TrustingBinding,
// changed before the client is built.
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
    // Basic is enabled and a user stored, so the missing Authorization header checked below shows
    // that credentials are held back, not that there were none.
    auto binding = TrustingBinding();
    binding->ClientCredentialType = soap::HttpClientCredentialType::Basic;
    auto client = Client1(binding);
    client->Credentials().UserName = {QStringLiteral("user"), QStringLiteral("p\u00e4ss")};
    Service1TaskWrapper wrapper(client);

    // Two members are set; the other six stay null and must still appear in the envelope, marked
    // nil.
    auto header = std::make_shared<Service1RequestHeader>();
    header->SetValue012(QStringLiteral("device-7"));
    // The length is given explicitly for raw bytes. The three bytes 01 02 FF become AQL/ in
    // base64, as the golden text has it.
    header->SetSignature(QByteArray("\x01\x02\xff", 3));
    auto request = std::make_shared<Service1Record41>();
    request->SetValue217(QStringLiteral("one & two"));
    request->SetHeader(header);
    // Empty is not null: this gives an empty Value203 element, while Value003, never set, is
    // marked nil.
    request->SetValue203(QStringLiteral(""));
    // The carriage return must travel as a character reference, because an XML parser turns a bare
    // one into a line feed. The null second text becomes the nil arg1.
    const auto answer =
        RunTask(wrapper.Service1Op13TaskAsync(QStringLiteral("a < b\r"), QString(), request));
    EXPECT_EQ(answer->Value215(), QStringLiteral("ok"));

    ASSERT_EQ(Requests().size(), 1);
    const peer::PeerRequest& sent = Requests().at(0);
    EXPECT_EQ(sent.Method, "POST");
    EXPECT_EQ(sent.Path, QLatin1String(Service1Path));
    EXPECT_EQ(sent.Header("Content-Type"), "text/xml; charset=utf-8");
    // The quotation marks are part of the header's value, as SOAP 1.1 has it.
    EXPECT_EQ(sent.Header("SOAPAction"), "\"urn:penmark:service1/IService1/Service1Op13\"");
    // The credentials wait for the service to ask for them; this one does not.
    EXPECT_TRUE(sent.Header("Authorization").isNull());
    EXPECT_EQ(sent.Body.toStdString(), test::CompactXml(Golden));
}

TEST_F(RequestEnvelopeTest, CredentialsGoOnlyInAnswerToTheServicesChallengeAndOnlyOnce)
{
    // User and password are joined as UTF-8 before the base64 step, so the letter ä counts as the
    // two bytes C3 A4.
    const QByteArray expected = "Basic " + QByteArray("user:p\xc3\xa4ss").toBase64();
    const peer::PeerResponse result = Result<Service1Op10Operation>(QStringLiteral("x"));
    // The route decides by the header it receives, not by a script, so it would answer any number
    // of attempts and the count of requests is left to the client.
    Peer().AddRoute({"POST", QString(), ActionOf<Service1Op10Operation>(), [expected, result](const peer::PeerRequest& r) {
                         if (r.Header("Authorization") == expected)
                             return result;
                         peer::PeerResponse challenge = peer::PeerResponse::Text(401, "");
                         challenge.Headers.append(QPair<QByteArray, QByteArray>("WWW-Authenticate", "Basic realm=\"service\""));
                         return challenge;
                     }});
    // An empty entry in sent stands for a request without an Authorization header. The right
    // password gives two requests, one bare and one with the header.
    const struct
    {
        const char* name;
        bool basic;
        QString password;
        // What each request carried, in order; none: the call fails with 401.
        QList<QByteArray> sent;
        bool answered;
    } cases[] = {
        {"asked for, right ones", true, QStringLiteral("p\u00e4ss"), {QByteArray(), expected}, true},
        {"asked for, refused", true, QStringLiteral("wrong"),
         {QByteArray(), "Basic " + QByteArray("user:wrong").toBase64()}, false},
        {"binding without Basic", false, QStringLiteral("p\u00e4ss"), {QByteArray()}, false},
        {"none stored", true, QString(), {QByteArray()}, false},
    };
    for (const auto& c : cases) {
        // The peer gathers requests across clients, so those of the previous case must go before
        // this one is counted.
        Peer().ClearRequests();
        auto binding = TrustingBinding();
        if (c.basic)
            binding->ClientCredentialType = soap::HttpClientCredentialType::Basic;
        // A new client per case keeps the credentials of one case out of the next.
        auto client = Client1(binding);
        // A null password means that no user is stored at all, as in the last case.
        if (!c.password.isNull())
            client->Credentials().UserName = {QStringLiteral("user"), c.password};
        Service1TaskWrapper wrapper(client);
        try {
            RunTask(wrapper.Service1Op10TaskAsync(QStringLiteral("q")));
            // Exactly one branch runs: an answer demands answered to be true, a 401 demands it to
            // be false.
            EXPECT_TRUE(c.answered) << c.name;
        } catch (const HttpError& error) {
            EXPECT_FALSE(c.answered) << c.name;
            EXPECT_EQ(error.StatusCode(), 401) << c.name;
        }
        QList<QByteArray> sent;
        for (const peer::PeerRequest& request : Requests())
            sent.append(request.Header("Authorization"));
        // For the refused password this also proves that the client stops after the second 401:
        // two headers are expected, not a third try.
        EXPECT_EQ(sent, c.sent) << c.name;
    }
}

} // namespace
