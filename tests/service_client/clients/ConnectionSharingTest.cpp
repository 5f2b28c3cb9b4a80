// The calls of separate clients go over one kept-alive connection, but never
// over a connection made under another trust.

#include "ServicePeerTest.h"

#include "platform/core/Error.h"

#include <gtest/gtest.h>

using namespace penmark;
using test::RunTask;

namespace {

class ConnectionSharingTest : public test::ServicePeerTest
{
protected:
    static QString Ask(std::shared_ptr<Service1Client> client)
    {
        Service1TaskWrapper wrapper(std::move(client));
        return RunTask(wrapper.Service1Op10TaskAsync(QStringLiteral("q")));
    }
};

TEST_F(ConnectionSharingTest, ClientsShareAConnectionOnlyUnderTheSameTrust)
{
    Answer<Service1Op10Operation>({Result<Service1Op10Operation>(QStringLiteral("shared"))});
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(Ask(Client1()), QStringLiteral("shared"));
    EXPECT_EQ(Peer().ConnectionsAccepted(), 1);

    // The open connection was made trusting the peer's authority; a client
    // that does not trust it must not be handed that connection.
    auto distrusting = TrustingBinding();
    distrusting->CaCertificates.clear();
    try {
        Ask(Client1(distrusting));
        ADD_FAILURE() << "a client that does not trust the peer was answered";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.StatusCode(), 0) << error.Message().toStdString();
    }
    EXPECT_EQ(Requests().size(), 3);
}

} // namespace
