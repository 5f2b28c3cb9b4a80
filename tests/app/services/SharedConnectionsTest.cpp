// The request endpoint and command clients share kept-alive connections:
// calls of separate clients go over one connection while the deployment's
// trust stays the same, a changed trust never uses a connection made under
// the old one, and the endpoint's credentials go only with a call the
// endpoint asked them for, read when it asks.
#include "app/services/HeaderHttpClient.h"
#include "app/services/RestServiceClient.h"

#include "app/services/EndpointPeerTest.h"
#include "deployment/CommandTexts.h"
#include "platform/core/Error.h"
#include "support/RunTask.h"

#include <QJsonObject>

#include <functional>

using namespace penmark;
namespace cmd = penmark::deployment::command;

namespace {

class SharedConnectionsTest : public test::EndpointPeerTest
{
protected:
    void SetUp() override
    {
        EndpointPeerTest::SetUp();
        TrustThePeerAnonymously();
    }

    std::shared_ptr<HeaderHttpClient> Endpoint()
    {
        auto client = std::make_shared<HeaderHttpClient>(BaseAddress().toString());
        client->SetTimeout(std::chrono::milliseconds(test::WaitGuardMs));
        return client;
    }
};

TEST_F(SharedConnectionsTest, CallsOfNewClientsShareAConnectionUntilTheTrustChanges)
{
    peer::EndpointService endpoint;
    Peer().AddRoute(endpoint.Route());
    peer::CommandService commands;
    commands.Script(QString(cmd::Lookup), {peer::CommandService::Data(QStringLiteral("found"))});
    Peer().AddRoute(commands.Route());

    struct Case
    {
        const char* name;
        std::function<void()> call; // a new client each time; throws when the call fails
    };
    const Case cases[] = {
        {"request endpoint", [this] { test::RunTask(Endpoint()->Request04Async(QStringLiteral("r"))); }},
        {"command service",
         [this] {
             RestServiceClient client;
             client.SetBaseAddress(BaseAddress().toString());
             client.SetTimeout(std::chrono::milliseconds(test::WaitGuardMs));
             CommandRecord command;
             command.SetName(QString(cmd::Lookup));
             command.SetData(QStringLiteral("who"));
             test::RunTask(client.SendCommandAsync(QString(), command));
         }},
    };
    for (const Case& c : cases) {
        TrustThePeerAnonymously();
        const int before = Peer().ConnectionsAccepted();
        for (int call = 0; call < 3; ++call)
            EXPECT_NO_THROW(c.call()) << c.name;
        EXPECT_EQ(Peer().ConnectionsAccepted() - before, 1) << c.name;

        // The deployment no longer names the peer's authority: the connection
        // made trusting it must not carry the next call.
        QJsonObject untrusting = AnonymousAccess();
        untrusting.insert(QStringLiteral("trustedHosts"), QJsonArray{QStringLiteral("127.0.0.1")});
        QFile file(test::TempDataDir::File(QStringLiteral("deployment.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(untrusting).toJson());
        file.close();
        const qsizetype requests = Requests().size();
        try {
            c.call();
            ADD_FAILURE() << c.name << ": a call that does not trust the peer was answered";
        } catch (const HttpError& error) {
            EXPECT_EQ(error.StatusCode(), 0) << c.name << ": " << error.Message().toStdString();
        }
        EXPECT_EQ(Requests().size(), requests) << c.name;
    }
}

TEST_F(SharedConnectionsTest, EndpointCredentialsGoOnlyWithACallTheEndpointAskedAndAreReadThen)
{
    bool ask = true;
    Peer().AddRoute({"GET", "/", {}, [&ask](const peer::PeerRequest& request) {
                         if (!ask || !request.Header("Authorization").isNull())
                             return peer::EndpointService::Accepted();
                         ask = false;
                         peer::PeerResponse challenge = peer::EndpointService::Text("", 401);
                         challenge.Headers.append(QPair<QByteArray, QByteArray>("WWW-Authenticate", "Basic realm=\"endpoint\""));
                         return challenge;
                     }});
    AppSettings::SetUserName(QStringLiteral("alice"));
    AppSettings::SetPassword(QStringLiteral("s3cret"));
    const auto client = Endpoint();
    const auto basic = [](const char* userAndPassword) { return "Basic " + QByteArray(userAndPassword).toBase64(); };

    // Asked: the stored credentials go once the endpoint asks.
    EXPECT_EQ(test::RunTask(client->Request04Async(QStringLiteral("r"))), QString());
    ASSERT_EQ(Requests().size(), 2);
    EXPECT_TRUE(Requests().at(0).Header("Authorization").isNull());
    EXPECT_EQ(Requests().at(1).Header("Authorization"), basic("alice:s3cret"));

    // Not asked: nothing goes, by the same client or another.
    EXPECT_EQ(test::RunTask(client->Request04Async(QStringLiteral("r"))), QString());
    EXPECT_EQ(test::RunTask(Endpoint()->Request04Async(QStringLiteral("r"))), QString());
    ASSERT_EQ(Requests().size(), 4);
    EXPECT_TRUE(Requests().at(2).Header("Authorization").isNull());
    EXPECT_TRUE(Requests().at(3).Header("Authorization").isNull());

    // Asked again after the password changed: the stored one goes, not the
    // one that answered before.
    AppSettings::SetPassword(QStringLiteral("n3w"));
    ask = true;
    EXPECT_EQ(test::RunTask(client->Request04Async(QStringLiteral("r"))), QString());
    ASSERT_EQ(Requests().size(), 6);
    EXPECT_TRUE(Requests().at(4).Header("Authorization").isNull());
    EXPECT_EQ(Requests().at(5).Header("Authorization"), basic("alice:n3w"));
}

} // namespace
