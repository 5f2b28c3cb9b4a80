// The event-based form: OpNNAsync starts the call and returns; the outcome
// arrives later through OpNNCompleted on the caller's thread, with the
// result, or with the failure that Result then throws as its cause.

#include "ServicePeerTest.h"

#include "platform/soap/ErrorCause.h"
#include "platform/soap/FaultException.h"

#include <gtest/gtest.h>

#include <optional>

using namespace penmark;
using test::WaitUntil;

namespace {

// Drives the event-based calls as a caller would: subscribe to the completed event, start the
// call, then wait with WaitUntil until the handler has stored something. The handlers write into
// locals of the test, and those locals double as the sign that the event has arrived. The tests
// cover a result, two kinds of failure, and the opening and closing of a client, where the state
// is checked as well as the event.
class EventBasedCallTest : public test::ServicePeerTest
{
};

TEST_F(EventBasedCallTest, DeliversTheResultAndTheUserStateThroughTheCompletedEvent)
{
    // The second record is nil, to show that the list keeps a null entry in its place instead of
    // dropping it.
    Answer<Service1Op18Operation>({Result<Service1Op18Operation>(QStringLiteral(
        "<Service1Record10><Value106>first</Value106></Service1Record10><Service1Record10 i:nil=\"true\"/>"))});
    auto client = Client1();
    // Empty until the handler runs, so has_value() tells both that nothing came too early and when
    // to stop waiting.
    std::optional<Service1Op18CompletedEventArgs> completed;
    Service1Client* sender = nullptr;
    client->Service1Op18Completed.Subscribe([&](Service1Client& from, const Service1Op18CompletedEventArgs& e) {
        sender = &from;
        completed.emplace(e);
    });

    // The last argument is the user state, which comes back in the event; the five before it are
    // the operation's own.
    client->Service1Op18Async(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), 3, -4, QVariant(42));
    EXPECT_FALSE(completed); // never raised from inside the start
    ASSERT_TRUE(WaitUntil([&] { return completed.has_value(); }));

    EXPECT_EQ(sender, client.get());
    EXPECT_FALSE(completed->Error());
    EXPECT_FALSE(completed->Cancelled());
    EXPECT_EQ(completed->UserState(), QVariant(42));
    const soap::RecordListPtr<Service1Record10> result = completed->Result();
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 2);
    EXPECT_EQ(result->at(0)->Value106(), QStringLiteral("first"));
    EXPECT_EQ(result->at(1), nullptr);
    // Parameters are numbered from zero, so the fourth and fifth arguments, 3 and -4, travel as
    // arg3 and arg4.
    EXPECT_NE(Requests().at(0).Body.indexOf("<o:arg3>3</o:arg3><o:arg4>-4</o:arg4>"), -1);
}

TEST_F(EventBasedCallTest, DeliversAFailureThatResultThrowsWithTheFailureAsItsCause)
{
    // One failure is a SOAP fault, the other a bare HTTP status without an envelope; both must
    // reach the caller by the same route.
    Answer<Service1Op10Operation>({peer::SoapAnswers::Fault(QStringLiteral("s:Server"), QStringLiteral("Refused")),
                                   peer::PeerResponse::Text(401, "")});
    auto client = Client1();
    QList<Service1Op10CompletedEventArgs> completed;
    client->Service1Op10Completed.Subscribe(
        [&](Service1Client&, const Service1Op10CompletedEventArgs& e) { completed.append(e); });

    // The peer answers in the order requests arrive, so the second call
    // starts only once the first has completed.
    client->Service1Op10Async(QStringLiteral("first"));
    ASSERT_TRUE(WaitUntil([&] { return completed.size() == 1; }));
    client->Service1Op10Async(QStringLiteral("second"));
    ASSERT_TRUE(WaitUntil([&] { return completed.size() == 2; }));

    // Error() hands over the failure without throwing, so a handler can look at it before calling
    // Result.
    for (const Service1Op10CompletedEventArgs& e : completed)
        ASSERT_TRUE(e.Error());
    try {
        completed.at(0).Result();
        FAIL() << "Result did not throw";
    } catch (const std::exception& error) {
        const auto* fault = soap::FindCause<soap::FaultException>(error);
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->FaultString(), QStringLiteral("Refused"));
        // The text joins the outer error's message with that of its cause, here the fault string
        // "Refused".
        EXPECT_EQ(ErrorText(error), QStringLiteral("The operation failed: Refused"));
    }
    try {
        completed.at(1).Result();
        FAIL() << "Result did not throw";
    } catch (const std::exception& error) {
        // With no fault to read, the cause is the HTTP error itself and keeps the status.
        const auto* http = soap::FindCause<HttpError>(error);
        ASSERT_TRUE(http);
        EXPECT_EQ(http->StatusCode(), 401);
    }
}

TEST_F(EventBasedCallTest, OpensAndClosesInTheEventBasedForm)
{
    auto client = Client2();
    // Both handlers append to one list, so its final content proves the order of the events as
    // well as their number.
    QStringList events;
    client->OpenCompleted.Subscribe([&](Service2Client&, const soap::AsyncCompletedEventArgs& e) {
        events.append(QStringLiteral("open %1").arg(e.UserState().toString()));
    });
    client->CloseCompleted.Subscribe([&](Service2Client&, const soap::AsyncCompletedEventArgs& e) {
        events.append(QStringLiteral("close %1").arg(e.Error() ? QStringLiteral("failed") : QStringLiteral("ok")));
    });

    client->OpenAsync(QStringLiteral("o"));
    ASSERT_TRUE(WaitUntil([&] { return events.size() == 1; }));
    // By the time the completed event has been handled the state has already changed; the same
    // holds for Closed below.
    EXPECT_EQ(client->State(), soap::CommunicationState::Opened);
    // The close starts after the open has completed, so the two cannot overlap.
    client->CloseAsync();
    ASSERT_TRUE(WaitUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events, QStringList({QStringLiteral("open o"), QStringLiteral("close ok")}));
    EXPECT_EQ(client->State(), soap::CommunicationState::Closed);
}

} // namespace
