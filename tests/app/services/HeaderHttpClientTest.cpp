// The request endpoint client against the local peer: the headers of every
// call, the answer rule, failures, credentials, the one-at-a-time order, the
// header checks, the records and the trusted hosts.
#include "app/services/HeaderHttpClient.h"

#include "app/services/EndpointPeerTest.h"
#include "deployment/RequestEndpointTexts.h"
#include "deployment/RequestKindTexts.h"
#include "platform/core/FireAndForget.h"
#include "support/RunTask.h"

#include <functional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace penmark;
namespace ep = penmark::deployment::endpoint;
namespace kind = penmark::deployment::kind;

namespace {

using Call = std::function<QCoro::Task<QString>(HeaderHttpClient&)>;

// A TCP port on 127.0.0.1 bound for as long as this lives and never
// listening: a connection to it is refused. `port` is 0 when none was bound.
struct RefusingPort
{
    // Binds to port 0, which lets the system choose a free port, and then reads the chosen number
    // back. If a step fails, port stays 0 and the destructor still closes whatever descriptor was
    // opened.
    RefusingPort()
    {
        descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (descriptor >= 0 && ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ~RefusingPort()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    // A copy would close the same descriptor twice and could release the port while the other
    // object still relies on it.
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int descriptor = -1;
    quint16 port = 0;
};

// Adds to the peer fixture a scripted endpoint, an in-memory file service and helpers that make
// clients and catch their failures.
class HeaderHttpClientTest : public test::EndpointPeerTest
{
protected:
    void SetUp() override
    {
        EndpointPeerTest::SetUp();
        // The service is made here but not registered, because some tests need calls that run
        // without one. A test that wants it registers it itself.
        files = std::make_shared<test::FakeFileService>();
    }

    std::shared_ptr<HeaderHttpClient> Client(const QString& address = QString())
    {
        // Only a null address selects the peer's base address; an empty but non-null text goes to
        // the client as it is. The time limit is the general wait guard, which a test overrides
        // when the limit itself matters.
        auto client = std::make_shared<HeaderHttpClient>(address.isNull() ? BaseAddress().toString() : address);
        client->SetTimeout(std::chrono::milliseconds(test::WaitGuardMs));
        return client;
    }

    // Runs the call and answers its failure (the test fails when it succeeds).
    template<class E = HttpError>
    E Failure(HeaderHttpClient& client, const Call& call)
    {
        // Only failures of type E are caught, so a failure of another kind leaves this helper and
        // fails the test. That makes the default, HttpError, a check of the error's type as well.
        try {
            const QString answer = test::RunTask(call(client));
            ADD_FAILURE() << "the call answered " << answer.toStdString();
        } catch (const E& error) {
            return error;
        }
        // There is no E to hand back when the call succeeded, so the test ends here, after the
        // failure above has recorded the unexpected answer.
        throw std::runtime_error("the call did not fail");
    }

    // The endpoint's two headers of a received request, in the order sent.
    static QList<QPair<QByteArray, QByteArray>> EndpointHeaders(const peer::PeerRequest& request)
    {
        // The order of arrival is kept, so comparing this list with an expected one detects a
        // missing, an extra and a swapped header alike.
        QList<QPair<QByteArray, QByteArray>> found;
        for (const auto& header : request.Headers) {
            if (header.first.startsWith("X-Penmark-"))
                found.append(header);
        }
        return found;
    }

    void Serve(QList<peer::PeerResponse> answers)
    {
        // These answers go to requests for which no header-specific script was set with Script.
        endpoint.ScriptDefault(std::move(answers));
        Peer().AddRoute(endpoint.Route());
    }

    peer::EndpointService endpoint;
    std::shared_ptr<test::FakeFileService> files;
};

TEST_F(HeaderHttpClientTest, EveryCallSendsItsTwoHeadersInAGetOfTheBaseAddress)
{
    struct Case
    {
        const char* name;
        Call call;
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    // The size is passed explicitly because a QLatin1String need not end in a null byte.
    const auto pair = [](QLatin1String name, const QByteArray& value) {
        return QPair<QByteArray, QByteArray>(QByteArray(name.data(), name.size()), value);
    };
    const auto text = [](QLatin1String value) { return QByteArray(value.data(), value.size()); };
    // The kinds Sign and LocalSign send the same headers, and "Sign " with its trailing space
    // matches no kind, so that call still goes out but without endpoint headers. The last argument
    // of calls 10, 11, 14 and 15 is a status that never appears in the headers;
    // RecordsGoToTheFileServiceWithTheCallsOwnContext shows where it goes.
    const Case cases[] = {
        {"01 status", [](auto& c) { return c.Request01Async(kind::StatusKind, "r1"); },
         {pair(ep::ReportKey, "r1"), pair(ep::CodeKey, "-1")}},
        {"01 sign", [](auto& c) { return c.Request01Async(kind::SignKind, "r1"); },
         {pair(ep::SignKey, "r1"), pair(ep::ValueKey, "-1")}},
        {"01 local sign", [](auto& c) { return c.Request01Async(kind::LocalSignKind, "r1"); },
         {pair(ep::SignKey, "r1"), pair(ep::ValueKey, "-1")}},
        {"01 register", [](auto& c) { return c.Request01Async(kind::RegisterKind, "r1"); },
         {pair(ep::RegisterKey, "r1"), pair(ep::ValueKey, "-1")}},
        {"01 other kind", [](auto& c) { return c.Request01Async("Sign ", "r1"); }, {}},
        {"02", [](auto& c) { return c.Request02Async("r2"); }, {pair(ep::RegisterKey, "r2"), pair(ep::ValueKey, text(ep::UnsignedValue))}},
        {"03", [](auto& c) { return c.Request03Async("r3", 3); }, {pair(ep::ReportKey, "r3"), pair(ep::CodeKey, "3")}},
        {"04", [](auto& c) { return c.Request04Async("r4"); }, {pair(ep::SignKey, "r4"), pair(ep::ValueKey, text(ep::StartedValue))}},
        {"05", [](auto& c) { return c.Request05Async("r5"); }, {pair(ep::RegisterKey, "r5"), pair(ep::ValueKey, text(ep::DeletedValue))}},
        {"06", [](auto& c) { return c.Request06Async("r6"); }, {pair(ep::SignKey, "r6"), pair(ep::ValueKey, text(ep::DeletedValue))}},
        {"07", [](auto& c) { return c.Request07Async("r7"); }, {pair(ep::RegisterKey, "r7"), pair(ep::ValueKey, text(ep::FailedValue))}},
        {"08", [](auto& c) { return c.Request08Async("r8"); }, {pair(ep::SignKey, "r8"), pair(ep::ValueKey, text(ep::UnsignedValue))}},
        {"09", [](auto& c) { return c.Request09Async("r9"); }, {pair(ep::RecordKey, "r9"), pair(ep::ValueKey, text(ep::StartedValue))}},
        {"10", [](auto& c) { return c.Request10Async("r10", 7, "done"); }, {pair(ep::RecordKey, "r10"), pair(ep::ValueKey, "7")}},
        {"11", [](auto& c) { return c.Request11Async("r11", 0, "done"); }, {pair(ep::RecordKey, "r11"), pair(ep::ValueKey, "0")}},
        {"12", [](auto& c) { return c.Request12Async("r12"); }, {pair(ep::ItemKey, "r12"), pair(ep::ValueKey, text(ep::StartedValue))}},
        {"13", [](auto& c) { return c.Request13Async("r13"); }, {pair(ep::RegisterKey, "r13"), pair(ep::ValueKey, text(ep::StartedValue))}},
        {"14", [](auto& c) { return c.Request14Async("r14", "v", "s"); }, {pair(ep::EntryKey, "r14"), pair(ep::ValueKey, "v")}},
        {"15", [](auto& c) { return c.Request15Async("r15", "v", "s"); }, {pair(ep::ItemKey, "r15"), pair(ep::ValueKey, "v")}},
    };
    // Some of these calls, such as Request14Async, fail before sending when no file service is
    // registered.
    ui::DependencyService::Register<IFileService>(files);
    // The endpoint is replaced before Serve, since the route is built from the object as it stands
    // there.
    endpoint = peer::EndpointService(QStringLiteral("/endpoint"));
    Serve({peer::EndpointService::Accepted()});
    QUrl address = BaseAddress();
    address.setPath(QStringLiteral("/endpoint"));
    const auto client = Client(address.toString());
    for (const Case& c : cases) {
        // Clearing before each call makes the count of one and the index 0 below refer to this
        // case alone.
        Peer().ClearRequests();
        EXPECT_EQ(test::RunTask(c.call(*client)), QString()) << c.name;
        ASSERT_EQ(Requests().size(), 1) << c.name;
        EXPECT_EQ(Requests().at(0).Method, "GET") << c.name;
        EXPECT_EQ(Requests().at(0).Path, QStringLiteral("/endpoint")) << c.name;
        EXPECT_EQ(EndpointHeaders(Requests().at(0)), c.headers) << c.name;
    }
}

// Acceptance is decided on the trimmed text and is case-sensitive: " \r\n OK\t\n" counts as
// accepted, "ok" and "OKAY" do not. A text that is not accepted keeps its surrounding blanks.
TEST_F(HeaderHttpClientTest, TheSuccessAnswerIsTheEmptyTextAnyOtherTextComesAsItIs)
{
    const struct
    {
        QByteArray body;
        QString answer;
    } cases[] = {
        {"OK", ""},
        {" \r\n OK\t\n", ""},
        {"ok", "ok"},
        {"OKAY", "OKAY"},
        {"  Refused: no seat left \n", "  Refused: no seat left \n"},
        {"", ""},
    };
    // The answers are queued in the order of the table and the calls below follow the same order,
    // so each call meets its own row.
    QList<peer::PeerResponse> answers;
    for (const auto& c : cases)
        answers.append(peer::EndpointService::Text(c.body));
    Serve(answers);
    const auto client = Client();
    for (const auto& c : cases) {
        const QString answer = test::RunTask(client->Request04Async("r"));
        EXPECT_EQ(answer, c.answer) << c.body.toStdString();
        // The raw body is kept even when the call itself answers the empty text, so the padded OK
        // is still readable here with its blanks.
        EXPECT_EQ(client->ResponseText(), QString::fromUtf8(c.body));
    }
}

TEST_F(HeaderHttpClientTest, AFailedRequestFailsAndNeverAnswersTheEmptyText)
{
    // The failing answers carry the accepted text "OK", so a client that looked at the body before
    // the status or the time limit would wrongly report success.
    peer::PeerResponse late = peer::EndpointService::Accepted();
    late.DelayMs = 60000;
    peer::PeerResponse redirect = peer::EndpointService::Text("OK", 302);
    redirect.Headers.append(QPair<QByteArray, QByteArray>("Location", "https://elsewhere.example/"));
    // Answers are used up in order, so the first three cases below must stay in this sequence:
    // 500, redirection, late answer.
    Serve({peer::EndpointService::Text("OK", 500), redirect, late});
    const auto untrusted = StartPeer(peer::PeerIdentity::Untrusted);
    untrusted->AddRoute(endpoint.Route());
    // A port that stays this test's own and takes no connection: bound,
    // never listening (a port let go could be taken by another program
    // meanwhile).
    const RefusingPort closed;
    // With port 0 nothing was bound, and the refused connection case would prove nothing.
    ASSERT_NE(closed.port, 0);
    QUrl refusing = BaseAddress();
    refusing.setPort(closed.port);

    struct Case
    {
        const char* name;
        QString address;
        int status;
        QString message;
        // A short limit only where the limit is what fails the call; the
        // others keep the client's guard, whatever time they take.
        int timeoutMs = 0;
    };
    // Status 0 marks failures in which no HTTP answer was taken: the time-out, the refused
    // connection and the rejected certificate. The late answer waits 60000 ms against a limit of
    // 300 ms, so the limit decides.
    const Case cases[] = {
        {"500", BaseAddress().toString(), 500, "answered HTTP 500"},
        {"redirection", BaseAddress().toString(), 302, "redirections are not followed"},
        {"time-out", BaseAddress().toString(), 0, "took too long", 300},
        {"refused connection", refusing.toString(), 0, "cannot be reached"},
        {"untrusted certificate", untrusted->BaseAddress().toString(), 0, "The secure connection"},
    };
    for (const Case& c : cases) {
        // Without this, a log entry of an earlier case could satisfy the check below.
        logger.lines.clear();
        const auto client = Client(c.address);
        if (c.timeoutMs > 0)
            client->SetTimeout(std::chrono::milliseconds(c.timeoutMs));
        const HttpError error = Failure(*client, [](auto& client) { return client.Request04Async("r"); });
        EXPECT_EQ(error.StatusCode(), c.status) << c.name;
        EXPECT_TRUE(error.Message().contains(c.message)) << c.name << ": " << error.Message().toStdString();
        EXPECT_TRUE(logger.Contains(QStringLiteral("Request04Async failed: ") + error.Message())) << c.name;
        EXPECT_TRUE(client->ResponseText().isEmpty()) << c.name;
        // A failed call must also clear its pending mark, or the client would look busy to whoever
        // asks next.
        EXPECT_FALSE(client->RequestPending()) << c.name;
    }
    // The certificate is rejected during the handshake, so no request, and none of its headers,
    // reaches the untrusted peer.
    EXPECT_TRUE(untrusted->Requests().isEmpty());
}

TEST_F(HeaderHttpClientTest, AnAnswerLongerThanTheBoundIsRefusedWhetherAnnouncedOrNot)
{
    // "OK" padded with spaces would read as accepted; past the bound it must
    // not. The client would wait far longer than the test for the bytes an
    // announcement promises.
    const QByteArray atBound = "OK" + QByteArray(HeaderHttpClient::MaxAnswerBytes - 2, ' ');
    // An announced length of -1 means the case sets none of its own; another value is announced
    // whatever the body holds. Chunked sends the body without announcing its size.
    const auto answer = [](const QByteArray& body, qint64 announced = -1, bool chunked = false) {
        peer::PeerResponse response = peer::EndpointService::Text(body);
        response.AnnouncedLength = announced;
        response.Chunked = chunked;
        return response;
    };
    // The first body has 2 + (MaxAnswerBytes - 2) bytes, exactly the bound, and is accepted; one
    // more space is refused. The cast to qint64 is needed because 3 shifted by 30 is 3221225472,
    // more than a 32-bit int holds. The last case adds 1048576 spaces, so the client has to count
    // what arrives.
    const struct
    {
        const char* name;
        peer::PeerResponse response;
        bool refused;
    } cases[] = {
        {"exactly the bound", answer(atBound), false},
        {"one byte over, announced", answer(atBound + ' '), true},
        {"3 GiB announced, never sent", answer("OK", qint64(3) << 30), true},
        {"a megabyte unannounced", answer(atBound + QByteArray(1 << 20, ' '), -1, true), true},
    };
    for (const auto& c : cases) {
        // The route of the previous case has to go, so that this case's answer is the one served.
        Peer().ClearRoutes();
        Serve({c.response});
        logger.lines.clear();
        const auto client = Client();
        // If the client waited for the missing bytes, it would fail by time-out, and the message
        // check below would tell that apart from a refusal for size.
        client->SetTimeout(std::chrono::seconds(30));
        if (!c.refused) {
            EXPECT_EQ(test::RunTask(client->Request04Async("r")), QString()) << c.name;
            continue;
        }
        // The wider Error is caught because these checks concern the message, not an HTTP status.
        const Error error = Failure<Error>(*client, [](auto& c) { return c.Request04Async("r"); });
        EXPECT_TRUE(error.Message().contains(QStringLiteral("larger than 64 KiB"))) << c.name << ": "
                                                                                    << error.Message().toStdString();
        EXPECT_TRUE(logger.Contains(QStringLiteral("Request04Async failed: ") + error.Message())) << c.name;
        EXPECT_TRUE(client->ResponseText().isEmpty()) << c.name;
        EXPECT_FALSE(client->RequestPending()) << c.name;
    }
}

TEST_F(HeaderHttpClientTest, StoredCredentialsAreReadWhenTheEndpointAsksAndOfferedOnce)
{
    const QByteArray expected = "Basic " + QByteArray("alice:s3cret").toBase64();
    // The challenge header tells the client which scheme to answer with. Any request without
    // exactly the expected value gets it, including one with a wrong password.
    Peer().AddRoute({"GET", "/", {}, [expected](const peer::PeerRequest& request) {
                         if (request.Header("Authorization") == expected)
                             return peer::EndpointService::Accepted();
                         peer::PeerResponse challenge = peer::EndpointService::Text("", 401);
                         challenge.Headers.append(QPair<QByteArray, QByteArray>("WWW-Authenticate", "Basic realm=\"endpoint\""));
                         return challenge;
                     }});
    const auto client = Client();

    // Nothing stored, or only half of it: the 401 goes up unlogged.
    AppSettings::SetUserName(QStringLiteral("alice"));
    logger.lines.clear();
    EXPECT_EQ(Failure(*client, [](auto& c) { return c.Request04Async("r"); }).StatusCode(), 401);
    // A 401 is the one failure here that leaves no log entry, unlike the HTTP 500 or the time-out,
    // which are logged with the operation's name.
    EXPECT_FALSE(logger.Contains(QStringLiteral("failed")));
    for (const auto& request : Requests())
        EXPECT_TRUE(request.Header("Authorization").isNull());

    // Stored after the client was made: used at the next call.
    AppSettings::SetPassword(QStringLiteral("s3cret"));
    EXPECT_EQ(test::RunTask(client->Request04Async("r")), QString());
    // The last request is examined because an earlier one may have gone out bare and drawn the
    // challenge.
    EXPECT_EQ(Requests().last().Header("Authorization"), expected);

    // Refused credentials are not offered again and again.
    AppSettings::SetPassword(QStringLiteral("wrong"));
    // A new client has had no successful exchange with the old password, so the wrong one is what
    // it must offer.
    const auto fresh = Client();
    Peer().ClearRequests();
    EXPECT_EQ(Failure(*fresh, [](auto& c) { return c.Request04Async("r"); }).StatusCode(), 401);
    // Two requests are the most allowed: one that draws the challenge and one that offers the
    // credentials. A third would mean the refused pair was offered again.
    EXPECT_LE(Requests().size(), 2);
}

TEST_F(HeaderHttpClientTest, AProxyThatAsksForCredentialsGetsTheStoredProxyCredentials)
{
    Serve({peer::EndpointService::Accepted()});
    Peer().StartProxy(QStringLiteral("proxy-user"), QStringLiteral("proxy-pass"));
    // The address is process-wide and set before the client is made; TearDown of the fixture
    // clears it and the credentials again.
    soap::DefaultWebProxy::SetAddress(Peer().ProxyAddress());
    const auto client = Client();

    // Nothing is stored yet, so the proxy answers 407 itself and the peer behind it sees no
    // request.
    const HttpError refused = Failure(*client, [](auto& c) { return c.Request04Async("r"); });
    EXPECT_EQ(refused.StatusCode(), 407);
    EXPECT_TRUE(Requests().isEmpty());

    AppSettings::SetProxyUserName(QStringLiteral("proxy-user"));
    AppSettings::SetProxyPassword(QStringLiteral("proxy-pass"));
    // The same client succeeds once the values are stored, so they are read at the call and not
    // only at construction.
    EXPECT_EQ(test::RunTask(client->Request04Async("r")), QString());
    EXPECT_EQ(Requests().size(), 1);

    // A new client hands the stored proxy credentials to the process's proxy.
    Client();
    // The temporary client is already gone here, which shows that the credentials live in the
    // process-wide proxy settings and not in the client.
    ASSERT_TRUE(soap::DefaultWebProxy::Credentials().has_value());
    EXPECT_EQ(soap::DefaultWebProxy::Credentials()->UserName, QStringLiteral("proxy-user"));
}

TEST_F(HeaderHttpClientTest, CallsStartedTogetherRunOneAfterTheOtherInTheirOrder)
{
    // Both the peer and the callers append to this one list, so its order shows whether a request
    // arrived before the previous call had answered.
    QStringList events;
    // Two answers are queued for the sign header: "first" for call a and "OK" for call d. Call b
    // uses the register script, and call c sends the item header, which has no script and gets the
    // default HTTP 500.
    endpoint.Script(QByteArray(ep::SignKey.data(), ep::SignKey.size()),
                    {[] {
                         peer::PeerResponse slow = peer::EndpointService::Text("first");
                         // The delay exposes overlap: if b did not wait, "peer b" would be listed
                         // before "a answered first".
                         slow.DelayMs = 300;
                         return slow;
                     }(),
                     peer::EndpointService::Text("OK")});
    endpoint.Script(QByteArray(ep::RegisterKey.data(), ep::RegisterKey.size()), {peer::EndpointService::Text("second")});
    endpoint.ScriptDefault({peer::EndpointService::Text("", 500)});
    Peer().AddRoute(endpoint.Route());
    Peer().SetRequestObserver([&events](const peer::PeerRequest& request) {
        // Each of these calls carries just one of the three headers, so joining them yields that
        // call's identifier.
        events.append(QStringLiteral("peer ") + QString::fromUtf8(request.Header("X-Penmark-Sign") + request.Header("X-Penmark-Register")
                                                                  + request.Header("X-Penmark-Item")));
    });
    ui::DependencyService::Register<IFileService>(files);
    const auto first = Client();
    const auto second = Client(); // another client shares the one gate
    // The coroutine reaches events through the lambda's capture, so the lambda must outlive its
    // coroutines; that is why it is a named local and not written inline. The call and its name
    // are taken by value and live in the coroutine's own frame.
    const auto run = [&events](QCoro::Task<QString> call, QString name) -> QCoro::Task<void> {
        try {
            // When the awaited call throws, the append does not happen, so each call leaves
            // exactly one entry, either answered or failed.
            events.append(name + QStringLiteral(" answered ") + co_await std::move(call));
        } catch (const std::exception&) {
            events.append(name + QStringLiteral(" failed"));
        }
    };
    StartTask(run(first->Request04Async("a"), "a"), "a");
    StartTask(run(second->Request02Async("b"), "b"), "b");
    StartTask(run(first->Request12Async("c"), "c"), "c"); // answered HTTP 500: the next still goes
    StartTask(run(first->Request06Async("d"), "d"), "d");
    // Four calls with one peer entry and one outcome each make eight events.
    ASSERT_TRUE(test::WaitUntil([&] { return events.size() == 8; }));
    // The entry for d ends in a blank because its "OK" is turned into the empty text.
    EXPECT_EQ(events, QStringList({"peer a", "a answered first", "peer b", "b answered second", "peer c", "c failed",
                                   "peer d", "d answered "}));
}

TEST_F(HeaderHttpClientTest, HeaderValuesAreOnePrintableLineOfBoundedLength)
{
    Serve({peer::EndpointService::Accepted()});
    ui::DependencyService::Register<IFileService>(files);
    const auto client = Client();
    // The three identifiers break one rule each: a line break that would start a header of its
    // own, a control character, and a length of 257 characters.
    for (const QString& id : {QStringLiteral("r\r\nX-Injected: 1"), QStringLiteral("r\x01"), QString(257, u'r')}) {
        const Error error = Failure<Error>(*client, [id](auto& c) { return c.Request04Async(id); });
        EXPECT_TRUE(error.Message().contains(QStringLiteral("identifier"))) << error.Message().toStdString();
    }
    // The check comes before both sending and recording, so a bad identifier leaves no trace in
    // either place.
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_TRUE(files->records.isEmpty());

    // Values are treated more leniently than identifiers: they are flattened and cut instead of
    // refused, so a long error text still gets reported.
    const QString errorText = QStringLiteral("Line one\r\nline two\t") + QString(400, u'x');
    EXPECT_EQ(test::RunTask(client->Request14Async("r", errorText, "failed", QStringLiteral("ctx"))), QString());
    const QByteArray sent = Requests().at(0).Header(QByteArray(ep::ValueKey.data(), ep::ValueKey.size()));
    // Carriage return, line feed and tab each become one space. The start is then 8 + 2 + 8 + 1 =
    // 19 characters long, which leaves 237 of the 400 x characters within the limit of 256.
    EXPECT_EQ(sent, "Line one  line two " + QByteArray(256 - 19, 'x'));
    // The record keeps the whole text.
    ASSERT_EQ(files->records.size(), 1);
    EXPECT_EQ(files->records.at(0).at(3), errorText);
}

TEST_F(HeaderHttpClientTest, RecordsGoToTheFileServiceWithTheCallsOwnContext)
{
    Serve({peer::EndpointService::Accepted()});
    const auto client = Client();

    // Without a file service the calls that need one fail unsent.
    const Error missing = Failure<Error>(*client, [](auto& c) { return c.Request14Async("r", "v", "s"); });
    EXPECT_TRUE(logger.Contains(QStringLiteral("Request14Async failed: ") + missing.Message()));
    EXPECT_TRUE(Requests().isEmpty());

    ui::DependencyService::Register<IFileService>(files);
    // Calls that merely use a held file service record nothing before one is looked up.
    client->SetContextText(QStringLiteral("ctx-a"));
    // This call would record only through a service the client already holds, and no earlier call
    // of this client has obtained one.
    test::RunTask(client->Request10Async("r10", 0, "OK"));
    EXPECT_TRUE(files->records.isEmpty());

    // This call looks the service up, and from here on the client holds it, so Request10Async
    // below does record.
    test::RunTask(client->Request14Async("r14", "v", "s"));
    test::RunTask(client->Request15Async("r15", "w", "t", QStringLiteral("ctx-b")));
    test::RunTask(client->Request10Async("r10", 7, "unsigned"));
    test::RunTask(client->Request11Async("r11", 0, "OK", QString()));
    test::RunTask(client->Request09Async("r9", QStringLiteral("ctx-c")));
    test::RunTask(client->Request01Async(kind::LocalSignKind, "r1"));
    test::RunTask(client->Request01Async(kind::SignKind, "r1"));
    // Four of the seven calls leave a record. Request11Async with code 0, Request09Async and the
    // plain Sign start leave none, while code 7 and the LocalSign start do. The r1 row shows
    // ctx-c, the context given to Request09Async just before it.
    const QList<QStringList> expected = {
        {"ctx-a", "r14", QString(ep::EntryKey), "v", "s"},
        {"ctx-a", "r15", QString(ep::ItemKey), "w", "t"},
        {"ctx-a", "r10", QString(ep::OutcomeRecordKey), "7", "unsigned"},
        {"ctx-c", "r1", QString(kind::LocalSignKind), "-1", ""},
    };
    EXPECT_EQ(files->records, expected);
    EXPECT_TRUE(logger.Contains(QStringLiteral("identifier r10, code 7, status unsigned, folder ctx-a")));

    // A call keeps the context it started with while it waits for its turn.
    peer::PeerResponse slow = peer::EndpointService::Accepted();
    slow.DelayMs = 200;
    // Only the register header gets the slow answer, so the Request08Async call below, which sends
    // the sign header, is held up by the queue and not by its own answer.
    endpoint.Script("X-Penmark-Register", {slow});
    files->records.clear();
    client->SetContextText(QStringLiteral("ctx-d"));
    bool done = false;
    // The lambda is a temporary that is gone after this statement, so the coroutine takes what it
    // needs as parameters and not as captures. The client is shared into its frame, while done is
    // a reference and must outlive the call.
    StartTask([](std::shared_ptr<HeaderHttpClient> c, bool& done) -> QCoro::Task<void> {
        co_await c->Request02Async("slow");
        done = true;
    }(client, done), "slow");
    auto queued = client->Request08Async("r8");
    // The context changes after the call was made but before it is awaited, while the slow call
    // still holds the turn.
    client->SetContextText(QString());
    test::RunTask(std::move(queued));
    // The queued call could finish only after the slow one, so done must already be set.
    EXPECT_TRUE(done);
    ASSERT_EQ(files->records.size(), 1);
    // Dropping the first column leaves identifier, key, value and status to compare; the folder is
    // not part of this check.
    EXPECT_EQ(files->records.at(0).mid(1), QStringList({"r8", QString(ep::SignKey), QString(ep::UnsignedValue),
                                                         QString(ep::UnsignedStatus)}));
}

TEST_F(HeaderHttpClientTest, OnlyHttpsAddressesOfTrustedHostsAreCalled)
{
    // The peer is ready to accept, so a refusal below can come only from the client.
    Serve({peer::EndpointService::Accepted()});
    AppSettings::SetUserName(QStringLiteral("alice"));
    AppSettings::SetPassword(QStringLiteral("s3cret"));
    QUrl plain = BaseAddress();
    plain.setScheme(QStringLiteral("http"));
    // The three addresses fail for different reasons: a host that is not on the list although it
    // leads to the same peer, a scheme other than https, and text that is no absolute address.
    // Hence the two message texts accepted below.
    for (const QString& address : {UntrustedAddress(), plain.toString(), QStringLiteral("not an address")}) {
        const auto client = Client(address);
        const Error error = Failure<Error>(*client, [](auto& c) { return c.Request04Async("r"); });
        EXPECT_TRUE(error.Message().contains(QStringLiteral("refused")) || error.Message().contains("not an absolute"))
            << error.Message().toStdString();
    }
    EXPECT_TRUE(Requests().isEmpty());

    // Rewriting the configuration with "LOCALHOST." makes "localhost" trusted, so the comparison
    // ignores case and a trailing dot. The client is created after the rewrite.
    TrustHosts({QStringLiteral("LOCALHOST.")});
    EXPECT_EQ(test::RunTask(Client(UntrustedAddress())->Request04Async("r")), QString());
    EXPECT_EQ(Requests().size(), 1);
}

TEST_F(HeaderHttpClientTest, ResettingWithoutACallInFlightChangesNothing)
{
    const auto client = Client();
    // The result tells whether a call was pending. Setting the mark by hand stands for a call in
    // flight, and the same reset then answers true.
    EXPECT_FALSE(client->ResetClient());
    client->SetRequestPending(true);
    EXPECT_TRUE(client->ResetClient());
}

} // namespace
