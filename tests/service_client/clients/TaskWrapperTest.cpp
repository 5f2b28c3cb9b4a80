// Awaitable calls of both services against the local peer: every kind of
// argument and result travels, each call is its own request, and the
// awaiting caller gets exactly the failure of the call.

#include "ServicePeerTest.h"

#include "platform/soap/FaultException.h"
#include "platform/soap/SoapErrors.h"

#include <gtest/gtest.h>

using namespace penmark;
using test::RunTask;

namespace {

// Awaits wrapper calls with RunTask and compares both ends: what the caller gets and what the peer
// received. The first tests script answers per operation and check how arguments and results are
// converted, including nil, faults and derived records. The later ones concern lifetime and use
// delayed answers to hold a call in flight while its client is closed or let go. The order in
// which tasks are started, dropped and awaited matters there and must be kept.
class TaskWrapperTest : public test::ServicePeerTest
{
};

TEST_F(TaskWrapperTest, CarriesEveryKindOfArgumentAndResult)
{
    Answer<Service1Op02Operation>({Result<Service1Op02Operation>(
        QStringLiteral("<Value001>accepted</Value001><Value003><Value027>c</Value027></Value003>"))});
    // The answer is XML, so the escaped ampersand must reach the caller as a plain one.
    Answer<Service1Op10Operation>({Result<Service1Op10Operation>(QStringLiteral("text &amp; more"))});
    Answer<Service2Op05Operation>({Result<Service2Op05Operation>(QStringLiteral("true"))});
    Answer<Service1Op22Operation>({Result<Service1Op22Operation>(QStringLiteral("-42"))});

    Service1TaskWrapper first(Client1());
    auto request = std::make_shared<Service1Record15>();
    request->SetValue158(QStringLiteral("payload"));
    const auto record = RunTask(first.Service1Op02TaskAsync(request));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Value001(), QStringLiteral("accepted"));
    ASSERT_TRUE(record->Value003());
    EXPECT_EQ(record->Value003()->Value027(), QStringLiteral("c"));

    EXPECT_EQ(RunTask(first.Service1Op10TaskAsync(QStringLiteral("question"))), QStringLiteral("text & more"));
    // The fifth argument is a null text, which is expected below as a nil arg4 and not left out.
    EXPECT_EQ(RunTask(first.Service1Op22TaskAsync(QStringLiteral("a"), QStringLiteral("b"), 7, QStringLiteral("c"),
                                                  QString(), QStringLiteral("e"))),
              -42);

    Service2TaskWrapper second(Client2());
    EXPECT_TRUE(RunTask(second.Service2Op05TaskAsync(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                                     QStringLiteral("4"))));

    // What went out: a record, a text, texts around an integer, four texts.
    ASSERT_EQ(Requests().size(), 4);
    // A record argument makes the contract namespace its default, which is why its members, such
    // as Value158, carry no prefix.
    EXPECT_NE(Requests().at(0).Body.indexOf("<o:arg0 xmlns=\"urn:penmark:service1:contracts\">"), -1);
    EXPECT_NE(Requests().at(0).Body.indexOf("<Value158>payload</Value158>"), -1);
    EXPECT_NE(Requests().at(1).Body.indexOf("<o:arg0>question</o:arg0>"), -1);
    EXPECT_NE(Requests().at(2).Body.indexOf("<o:arg1>b</o:arg1><o:arg2>7</o:arg2><o:arg3>c</o:arg3>"
                                            "<o:arg4 i:nil=\"true\"/>"),
              -1);
    EXPECT_EQ(Requests().at(3).Path, QLatin1String(Service2Path));
    // The name on the wire is not the method's: Service2Op05 travels as Value031, and the action
    // and the body element must agree on it.
    EXPECT_EQ(Requests().at(3).SoapAction(), QStringLiteral("urn:penmark:service2/IService2/Value031"));
    EXPECT_NE(Requests().at(3).Body.indexOf("<o:Value031 xmlns:o=\"urn:penmark:service2\""), -1);
}

TEST_F(TaskWrapperTest, ANilBooleanOrIntegerResultIsAFailureButANilRecordIsNull)
{
    // Two ways of having no value are scripted: a result element marked nil, and a response
    // without the result element.
    Answer<Service1Op06Operation>({peer::SoapAnswers::NilResult(QStringLiteral("Service1Op06"),
                                                                deployment::Service1Namespace)});
    Answer<Service1Op20Operation>({peer::SoapAnswers::NoResult(QStringLiteral("Service1Op20"),
                                                               deployment::Service1Namespace)});
    Answer<Service1Op01Operation>({peer::SoapAnswers::NilResult(QStringLiteral("Service1Op01"),
                                                                deployment::Service1Namespace)});
    Service1TaskWrapper wrapper(Client1());

    // A bool has no null to return, so a nil result cannot be passed on as false and becomes a
    // cast error.
    EXPECT_THROW(RunTask(wrapper.Service1Op06TaskAsync(std::make_shared<Service1Record23>())), soap::InvalidCastError);
    EXPECT_THROW(RunTask(wrapper.Service1Op20TaskAsync(QString(), QString(), QString(), QString())),
                 soap::InvalidCastError);
    // A record result is a pointer, so nil has a natural value and the call succeeds.
    EXPECT_EQ(RunTask(wrapper.Service1Op01TaskAsync(nullptr)), nullptr);
    // The null request went out as a nil parameter.
    EXPECT_NE(Requests().at(2).Body.indexOf("<o:arg0 i:nil=\"true\"/>"), -1);
}

TEST_F(TaskWrapperTest, EachCallIsANewRequestAlsoAfterAFailure)
{
    // The two job operations take the same request type and answer different
    // records; the first call of Service1Op14 fails, its repetition succeeds.
    Answer<Service1Op02Operation>({Result<Service1Op02Operation>(QStringLiteral("<Value001>two</Value001>"))});
    // The script is per operation: the first Service1Op14 call takes the fault, the second the
    // record.
    Answer<Service1Op14Operation>({peer::SoapAnswers::Fault(QStringLiteral("s:Server"), QStringLiteral("busy")),
                                   Result<Service1Op14Operation>(QStringLiteral("<Value179>fourteen</Value179>"))});
    Service1TaskWrapper wrapper(Client1());
    // One request object serves all three calls, so sending must leave it usable.
    const auto request = std::make_shared<Service1Record15>();

    EXPECT_EQ(RunTask(wrapper.Service1Op02TaskAsync(request))->Value001(), QStringLiteral("two"));
    // The fault belongs to this task alone; the same wrapper and client must still work for the
    // repetition.
    EXPECT_THROW(RunTask(wrapper.Service1Op14TaskAsync(request)), soap::FaultException);
    const std::shared_ptr<Service1Record22> again = RunTask(wrapper.Service1Op14TaskAsync(request));
    EXPECT_EQ(again->Value179(), QStringLiteral("fourteen"));
    // One call of Service1Op02 and two of Service1Op14 make three: no hidden retry, and no answer
    // reused.
    EXPECT_EQ(Requests().size(), 3);
}

TEST_F(TaskWrapperTest, ADerivedRecordInAResultSlotComesBackAsItsClass)
{
    // The prefix of the class name is declared on the envelope, outside the
    // result element.
    Answer<Service1Op02Operation>({peer::PeerResponse::Text(
        200,
        peer::SoapAnswers::Envelope(QStringLiteral(
            "<Service1Op02Response xmlns=\"urn:penmark:service1\" xmlns:c=\"urn:penmark:service1:contracts\">"
            "<Service1Op02Result><c:Value003 i:type=\"c:Service1Record09\"><c:Value027>base</c:Value027>"
            "<c:Value034>derived</c:Value034></c:Value003></Service1Op02Result></Service1Op02Response>")),
        "text/xml; charset=utf-8")});
    Service1TaskWrapper wrapper(Client1());

    const auto result = RunTask(wrapper.Service1Op02TaskAsync(std::make_shared<Service1Record15>()));
    // The cast succeeds only if the reader created the class named by i:type instead of the base
    // class that the slot declares.
    const auto derived = std::dynamic_pointer_cast<Service1Record09>(result->Value003());
    ASSERT_TRUE(derived);
    // Both levels must be filled: Value027 from the base record and Value034 from the derived one.
    EXPECT_EQ(derived->Value027(), QStringLiteral("base"));
    EXPECT_EQ(derived->Value034(), QStringLiteral("derived"));
}

TEST_F(TaskWrapperTest, ACallOnAClosedClientGivesAFaultedTaskAndAnUnawaitedCloseStillCloses)
{
    auto client = Client2();
    Service2TaskWrapper wrapper(client);
    {
        // The task is destroyed without being awaited. Closing must therefore begin when the
        // method is called, and with no call in flight it is finished by the check after this
        // block.
        QCoro::Task<void> dropped = wrapper.CloseTaskAsync();
    }
    EXPECT_EQ(client->State(), soap::CommunicationState::Closed);

    // Calling does not throw here; the error stays in the task until RunTask awaits it.
    QCoro::Task<bool> call = wrapper.Service2Op05TaskAsync(QString(), QString(), QString(), QString());
    EXPECT_THROW(RunTask(std::move(call)), soap::CommunicationObjectError);
    // The refusal happens on the client's side, before anything reaches the peer.
    EXPECT_TRUE(Requests().isEmpty());
}

TEST_F(TaskWrapperTest, CloseWaitsForTheCallInFlight)
{
    peer::PeerResponse slow = Result<Service1Op10Operation>(QStringLiteral("late"));
    // The delay leaves time to see the Closing state before the answer arrives.
    slow.DelayMs = 200;
    Answer<Service1Op10Operation>({slow});
    auto client = Client1();
    Service1TaskWrapper wrapper(client);

    QCoro::Task<QString> call = wrapper.Service1Op10TaskAsync(QStringLiteral("q"));
    // Closing earlier could overtake the call; once the peer holds the request, the call is surely
    // in flight.
    ASSERT_TRUE(test::WaitUntil([this] { return !Requests().isEmpty(); }));
    QCoro::Task<void> close = wrapper.CloseTaskAsync();
    // The state changes as soon as the close starts, although the close cannot finish until the
    // call has.
    EXPECT_EQ(client->State(), soap::CommunicationState::Closing);
    RunTask(std::move(close));
    EXPECT_EQ(client->State(), soap::CommunicationState::Closed);
    // The call is awaited after the close has ended, and its answer must still be there: closing
    // neither aborts the call nor loses the result.
    EXPECT_EQ(RunTask(std::move(call)), QStringLiteral("late"));
}

TEST_F(TaskWrapperTest, AClientLeftToItsRunningTasksGoesAwayWhenTheyEnd)
{
    // As the service layer does: the call and the close run on, unawaited,
    // after the wrapper is gone; the client lives until both have ended.
    peer::PeerResponse slow = Result<Service1Op10Operation>(QStringLiteral("late"));
    slow.DelayMs = 100;
    Answer<Service1Op10Operation>({slow});
    // A weak pointer watches the client without keeping it alive, so expiry shows that the last
    // owner has gone.
    std::weak_ptr<Service1Client> watched;
    {
        auto client = Client1();
        watched = client;
        Service1TaskWrapper wrapper(client);
        QCoro::Task<QString> call = wrapper.Service1Op10TaskAsync(QStringLiteral("q"));
        // The end of this block drops the client pointer, the wrapper and both task handles, so
        // from there on just the running work can own the client.
        QCoro::Task<void> close = wrapper.CloseTaskAsync();
    }
    // The answer is still delayed at this point, so the client must be alive; if it were destroyed
    // with the wrapper, the call would lose it midway.
    EXPECT_FALSE(watched.expired());
    EXPECT_TRUE(test::WaitUntil([&] { return watched.expired(); }));
    // The abandoned call was really sent, and the close added no request of its own.
    EXPECT_EQ(Requests().size(), 1);
}

} // namespace
