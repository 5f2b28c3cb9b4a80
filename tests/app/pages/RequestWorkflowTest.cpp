// The request workflow's branches against the local peer: the signing
// request and what each failure leads to, the account path, the lists, and
// runs that overlap.
#include "WorkflowPeerFixture.h"

#include "app/pages/account/ItemsPage.h"
#include "app/pages/account/LoginPage.h"
#include "app/pages/account/ProxyLoginPage.h"
#include "app/pages/lists/DocumentListPage.h"
#include "app/pages/requests/WorkflowTexts.h"
#include "app/services/HeaderHttpClient.h"
#include "peer/CommandService.h"
#include "platform/ui/NavigationPage.h"

#include <QJsonArray>

using namespace penmark;
using penmark::test::WorkflowPeerTest;

namespace {

using T = WorkflowTexts;

// Which page a run left as the main page.
enum class Main { Root, Login, ProxyLogin, Items, DocumentList };

// Turns the main page into a value the case tables can compare. The root is matched by pointer,
// because the tests know that very object; the other pages are matched by type. A null page or one
// of another type matches no branch and reaches the throw.
Main mainPage(ui::ContentPage* page, DocumentPage* root)
{
    if (page == root)
        return Main::Root;
    if (qobject_cast<LoginPage*>(page))
        return Main::Login;
    if (qobject_cast<ProxyLoginPage*>(page))
        return Main::ProxyLogin;
    // The two lists sit inside a navigation page, so the type of the main page alone does not tell
    // them apart; the page currently on top does. A navigation page showing something else falls
    // through to the throw.
    if (auto* navigation = qobject_cast<ui::NavigationPage*>(page)) {
        if (qobject_cast<ItemsPage*>(navigation->CurrentPage()))
            return Main::Items;
        if (qobject_cast<DocumentListPage*>(navigation->CurrentPage()))
            return Main::DocumentList;
    }
    // GoogleTest reports the exception as a failure of the running test, so an unforeseen page
    // cannot pass for one of the enum's values.
    throw std::runtime_error("an unexpected main page");
}

// An empty answer that asks for credentials. The header is the one HTTP pairs with status 401; a
// 407 would need Proxy-Authenticate instead, and the 407 case below gets its answer from a real
// proxy.
peer::PeerResponse challenge(int status)
{
    peer::PeerResponse response = peer::EndpointService::Text("", status);
    response.Headers.append(QPair<QByteArray, QByteArray>("WWW-Authenticate", "Basic realm=\"test\""));
    return response;
}

class SigningRequest : public WorkflowPeerTest
{
};

// Every way a signing request fails, with the main page it leaves, the
// alert it shows, the credentials it clears and the busy switches.
TEST_F(SigningRequest, EachFailureEndsInItsAlertOrLogInPage)
{
    // Says where the failure is injected: at the endpoint, at the proxy in front of it, in the TLS
    // handshake, or at the service called after the endpoint. The two 401 values differ only in
    // who sends the answer, and both must lead to the same log-in page.
    enum class Fault { Refusal, Endpoint401, Proxy407, Endpoint500, Tls, ServiceFault, Service401 };
    const struct
    {
        const char* name;
        Fault fault;
        Main main;
        QStringList alerts;
        // The rows that end on a log-in page show no alert, clear one pair of credentials and
        // leave the application's busy switch on. The rows that stay on the root page do the
        // reverse: one alert, nothing cleared, switch off.
        bool credentialsCleared, proxyCleared, appBusy;
        // What the one alert's message names: its cause.
        QString says = QString();
    } cases[] = {
        {"refusal", Fault::Refusal, Main::Root, {T::SigningTitle}, false, false, false, QStringLiteral("No seat left")},
        {"401 from the endpoint", Fault::Endpoint401, Main::Login, {}, true, false, true},
        {"407 from the proxy", Fault::Proxy407, Main::ProxyLogin, {}, false, true, true},
        {"500 from the endpoint", Fault::Endpoint500, Main::Root, {T::SigningTitle}, false, false, false,
         QStringLiteral("500")},
        {"TLS failure", Fault::Tls, Main::Root, {T::SigningTitle}, false, false, false},
        {"fault of the service", Fault::ServiceFault, Main::Root, {T::SigningTitle}, false, false, false,
         QStringLiteral("No job")},
        {"401 from the service", Fault::Service401, Main::Login, {}, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest has already run SetUp for the test body, so every case, the first included,
        // takes the fixture down and builds it again. The endpoint is replaced in between, which
        // drops the answers scripted by the case before. The framework's own TearDown then pairs
        // with the last SetUp.
        TearDown();
        endpoint = peer::EndpointService(QStringLiteral("/endpoint"));
        SetUp();
        // Declared outside the switch so that the second peer outlives the run and the checks; it
        // goes at the end of the iteration.
        std::unique_ptr<peer::LocalPeer> other;
        // All four values start non-empty, so an empty one after the run proves it was cleared,
        // and a filled one proves the run left it alone.
        AppSettings::SetUserName(QStringLiteral("alice"));
        AppSettings::SetPassword(QStringLiteral("wrong"));
        AppSettings::SetProxyUserName(QStringLiteral("proxy-user"));
        AppSettings::SetProxyPassword(QStringLiteral("wrong"));
        test::TestRequest request = Request();
        switch (c.fault) {
        case Fault::Refusal:
            endpoint.Script("X-Penmark-Sign", {peer::EndpointService::Text("No seat left")});
            break;
        case Fault::Endpoint401:
            endpoint.Script("X-Penmark-Sign", {challenge(401)});
            break;
        case Fault::Proxy407:
            // The user name matches the stored one but the password does not ("wrong" against
            // "proxy-pass"), so the proxy turns the stored credentials down.
            Peer().StartProxy(QStringLiteral("proxy-user"), QStringLiteral("proxy-pass"));
            soap::DefaultWebProxy::SetAddress(Peer().ProxyAddress());
            break;
        case Fault::Endpoint500:
            endpoint.Script("X-Penmark-Sign", {peer::EndpointService::Text("down", 500)});
            break;
        case Fault::Tls:
            other = StartPeer(peer::PeerIdentity::Untrusted);
            request.Endpoint = other->Address(QStringLiteral("/endpoint")).toString();
            break;
        case Fault::ServiceFault:
            Serve<Service1Op02Operation>({peer::SoapAnswers::Fault("s:Server", "No job", {})});
            break;
        case Fault::Service401:
            Serve<Service1Op02Operation>({challenge(401)});
            break;
        }
        // Taken after the switch, because the TLS case changes the endpoint in the request. The
        // same text is later compared with what the log-in page holds.
        const QString text = request.Text();

        Process(text);

        EXPECT_EQ(mainPage(app->MainPage(), page), c.main);
        EXPECT_EQ(Titles(), c.alerts);
        EXPECT_FALSE(page->IsBusy());
        EXPECT_EQ(App::IsBusy(), c.appBusy);
        // Comparing with the flag checks both directions: cleared where the row says so, kept
        // everywhere else.
        EXPECT_EQ(AppSettings::UserName().isEmpty(), c.credentialsCleared);
        EXPECT_EQ(AppSettings::Password().isEmpty(), c.credentialsCleared);
        EXPECT_EQ(AppSettings::ProxyUserName().isEmpty(), c.proxyCleared);
        EXPECT_EQ(AppSettings::ProxyPassword().isEmpty(), c.proxyCleared);
        // The log-in page must hold the exact text the run started with. In the other rows the
        // cast gives null and the check is skipped.
        if (auto* login = qobject_cast<LoginPage*>(app->MainPage())) {
            EXPECT_EQ(login->PendingRequestText(), text);
        }
        if (auto* login = qobject_cast<ProxyLoginPage*>(app->MainPage())) {
            EXPECT_EQ(login->PendingRequestText(), text);
        }
        if (!c.says.isEmpty()) {
            EXPECT_TRUE(presenter->Alerts().at(0).Request.Message.contains(c.says))
                << presenter->Alerts().at(0).Request.Message.toStdString();
        }
        if (c.fault == Fault::ServiceFault) {
            EXPECT_TRUE(test::Shown(page->MessagePanel));
        }
    }
}

TEST_F(SigningRequest, TheEndpointIsToldOfTheStartBeforeTheJobIsFetched)
{
    // The fault ends the run at its first service call, so the record holds just the two requests
    // whose order matters.
    Serve<Service1Op02Operation>({peer::SoapAnswers::Fault("s:Server", "No job", {})});
    Process(Request().Text());

    QStringList order;
    for (const peer::PeerRequest& request : Requests())
        order.append(request.Method == "GET" ? QString::fromUtf8(request.Header("X-Penmark-Sign"))
                                             : QStringLiteral("service"));
    EXPECT_EQ(order, (QStringList{QStringLiteral("request-1"), QStringLiteral("service")}));
}

// Without the request endpoint a signing request asks the account service
// for the next request: nothing without a session, nothing more for an empty
// answer, otherwise a new run for the request handed out.
TEST_F(SigningRequest, WithoutTheEndpointTheAccountServiceHandsOutTheNextRequest)
{
    SetUseRequestEndpoint(false);
    peer::CommandService commands;
    test::TestRequest next = Request(QStringLiteral("Print"));
    next.Id = QStringLiteral("handed-out");
    // The two answers are used up in order by the second and third runs below. The first run has
    // no session and sends nothing, so it takes none of them.
    commands.Script(QStringLiteral("FetchRequestText"),
                    {peer::CommandService::Data(QJsonValue(QString())),
                     peer::CommandService::Data(QJsonValue(QStringLiteral("penmark://") + next.Text()))});
    Peer().AddRoute(commands.Route());

    test::TestRequest request = Request();
    Process(request.Text());
    EXPECT_EQ(Titles(), QStringList{T::CommonTitle});
    EXPECT_EQ(presenter->Alerts().at(0).Request.Message, T::SessionRequiredMessage);
    EXPECT_TRUE(Requests().isEmpty());

    request.Session = QStringLiteral("session-1");
    const QString first = request.Text();
    Process(first);
    // Still the single alert of the first run: the empty answer ends this run silently after one
    // call.
    EXPECT_EQ(Titles(), QStringList{T::CommonTitle});
    EXPECT_EQ(RunCalls().size(), 1);
    EXPECT_FALSE(page->IsBusy());
    EXPECT_FALSE(App::IsBusy());

    Process(first);
    // The request handed out has the kind "Print", so its own run ends in the unknown-kind alert.
    // That run may outlast the first one, hence the wait.
    ASSERT_TRUE(test::WaitUntil([&] { return Titles().size() == 2; }));
    EXPECT_EQ(Titles().at(1), T::UnknownKindTitle);
    EXPECT_EQ(App::PreviousRequestText(), first);
    EXPECT_EQ(page->Holder->Definition().Text1(), QStringLiteral("handed-out"));
    EXPECT_TRUE(test::WaitUntil([&] { return !App::IsBusy() && !page->IsBusy(); }));
}

// Two runs at once: the second link arrives while the first waits for a
// slow endpoint. Each run's calls carry its own identifier to its own
// endpoint; the shared values follow the second.
TEST_F(SigningRequest, OverlappingRunsKeepTheirOwnIdentifierAndEndpoint)
{
    peer::EndpointService slow{QStringLiteral("/slow")};
    peer::PeerResponse delayed = peer::EndpointService::Text("Busy");
    delayed.DelayMs = 1500;
    slow.ScriptDefault({delayed});
    Peer().AddRoute(slow.Route());
    peer::PeerResponse refused = peer::EndpointService::Text("Refused too");
    refused.DelayMs = 1000;
    endpoint.ScriptDefault({refused});

    test::TestRequest first = Request();
    first.Id = QStringLiteral("first");
    first.Endpoint = Peer().Address(QStringLiteral("/slow")).toString();
    test::TestRequest second = Request();
    second.Id = QStringLiteral("second");

    page->SetRequestText(first.Text());
    page->RunWorkflow(page->ProcessRequestAsync(), QStringLiteral("first"));
    // Once the peer has recorded the first call, the first run is under way and the page's text
    // can be replaced. This also fixes the order of the recorded calls.
    ASSERT_TRUE(test::WaitUntil([&] { return !Requests().isEmpty(); }));
    page->SetRequestText(second.Text());
    page->RunWorkflow(page->ProcessRequestAsync(), QStringLiteral("second"));
    // The first run ends while the second still waits: the busy states are the second's.
    ASSERT_TRUE(test::WaitUntil([&] { return Titles().size() == 1; }, 20000));
    EXPECT_TRUE(page->IsBusy());
    EXPECT_TRUE(App::IsBusy());
    ASSERT_TRUE(test::WaitUntil([&] { return Titles().size() == 2 && !App::IsBusy(); }, 20000));

    // Path and identifier are joined per call, so a mix-up between the runs would show, for
    // example as "/slow second".
    QStringList calls;
    for (const peer::PeerRequest& request : Requests())
        calls.append(request.Path + u' ' + QString::fromUtf8(request.Header("X-Penmark-Sign")));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("/slow first"), QStringLiteral("/endpoint second")}));
    EXPECT_EQ(HeaderHttpClient::Current()->BaseAddress(), second.Endpoint.value());
    EXPECT_EQ(App::CurrentRequest()->Definition().Text1(), QStringLiteral("second"));
    EXPECT_FALSE(page->IsBusy());
    EXPECT_FALSE(App::IsBusy());
}

class ListRequest : public WorkflowPeerTest
{
};

TEST_F(ListRequest, TheListsOpenOnlyWithTheEndpointAndADocumentAccount)
{
    const struct
    {
        const char* name;
        QString kind;
        bool useEndpoint;
        bool withAccount;
        Main main;
        QStringList alerts;
        // Not compared in the items row, and neither are its alerts.
        bool appBusy;
    } cases[] = {
        {"items", QStringLiteral("Items"), true, true, Main::Items, {}, true},
        {"items without the endpoint", QStringLiteral("Items"), false, true, Main::Root, {T::CommonTitle}, false},
        {"documents", QStringLiteral("Documents"), true, true, Main::DocumentList, {}, true},
        {"documents without the endpoint", QStringLiteral("Documents"), false, true, Main::Root, {T::CommonTitle},
         false},
        {"documents without an account", QStringLiteral("Documents"), true, false, Main::Root, {T::ListTitle}, false},
    };
    // The alert of a list that cannot open names why.
    const QString noAccount = QStringLiteral("names no account");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SetUseRequestEndpoint(c.useEndpoint);
        test::TestRequest request = Request(c.kind);
        // The request gets no session here, so this value can turn up as the sign-in text below.
        request.Data = QStringLiteral("data-session");
        if (!c.withAccount)
            request.Configuration = Configuration();

        Process(request.Text());

        EXPECT_EQ(mainPage(app->MainPage(), page), c.main);
        EXPECT_FALSE(page->IsBusy());
        // The items page loads at once and then manages alerts and the busy
        // state itself (this fixture has no database of stored requests).
        if (c.main != Main::Items) {
            EXPECT_EQ(Titles(), c.alerts);
            EXPECT_EQ(App::IsBusy(), c.appBusy);
        }
        if (c.alerts == QStringList{T::ListTitle}) {
            EXPECT_TRUE(presenter->Alerts().at(0).Request.Message.contains(noAccount));
        }
        if (c.main == Main::DocumentList) {
            EXPECT_EQ(App::AccountText(), QStringLiteral("account-9"));
            // Without a session of the request's own, its data is the session.
            EXPECT_EQ(App::SignInText(), QStringLiteral("data-session"));
            EXPECT_EQ(page->LastDocumentListPage,
                      qobject_cast<ui::NavigationPage*>(app->MainPage())->CurrentPage());
        }
        // Holds in the rows without the endpoint too: unlike a signing request, a list request
        // does not turn to the account service for the next request.
        EXPECT_TRUE(RunCalls().isEmpty());
    }
}

} // namespace
