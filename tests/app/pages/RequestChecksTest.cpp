// The start of a request run: the checks of the request's kind, data and
// endpoint address, the dispatch on the kind, and what each exit leaves.
#include "PageFixture.h"
#include "TestRequest.h"

#include "app/pages/requests/WorkflowTexts.h"
#include "app/services/HeaderHttpClient.h"
#include "app/services/ServiceAccess.h"
#include "app/pages/lists/DocumentListPage.h"
#include "deployment/RequestKindTexts.h"

using namespace penmark;
using penmark::test::PageTest;
using penmark::test::TestRequest;

namespace {

using T = WorkflowTexts;
const QString address = QStringLiteral("https://127.0.0.1:9/endpoint");

// Awaits `task`, then sets `done`.
QCoro::Task<void> markWhenDone(QCoro::Task<void> task, bool* done)
{
    co_await std::move(task);
    *done = true;
}

QStringList titles(const test::ScriptedAlertPresenter& presenter)
{
    QStringList result;
    for (const auto& alert : presenter.Alerts())
        result.append(alert.Request.Title);
    return result;
}

using RequestChecks = PageTest;

// One failure, one alert: each check and kind ends in its own alert, which
// names what failed, its cause and what the person can do; no caller is
// there to go back to, so none is asked for and no second alert follows.
TEST_F(RequestChecks, EachCheckAndKindEndsInOneAlertThatSaysWhyWithBothBusySwitchesOff)
{
    const std::optional<QString> none;
    const QString empty = QStringLiteral("");
    const struct
    {
        const char* name;
        std::optional<QString> kind, data, endpoint;
        QString title;
        // What the alert's message must say.
        QString says;
        bool clientMade;
        // The text handed over instead of the request's (none: the request's).
        std::optional<QString> text = std::nullopt;
    } cases[] = {
        {"not Base64", none, none, none, T::UnreadableTitle, QStringLiteral("not Base64 text"), false,
         QStringLiteral("%%% not a request")},
        {"cut XML", none, none, none, T::UnreadableTitle, QStringLiteral("ends before its document"), false,
         QString::fromLatin1(QByteArray("<?xml version=\"1.0\"?><SigningRequest><Kind>Sig").toBase64())},
        {"no kind", none, none, address, T::MissingKindTitle, T::ResendAdvice, false},
        {"empty kind", empty, none, address, T::MissingKindTitle, T::ResendAdvice, false},
        {"signing without data", QStringLiteral("Sign"), none, address, T::MissingDataTitle, T::ResendAdvice, false},
        {"signing with empty data", QStringLiteral("Sign"), empty, address, T::MissingDataTitle, T::ResendAdvice, false},
        {"padded signing kind without data", QStringLiteral(" Sign "), none, address, T::MissingDataTitle,
         T::ResendAdvice, false},
        {"alternate signing kind needs no data", QStringLiteral("SignJob"), none, none, T::MissingAddressTitle,
         T::ResendAdvice, false},
        {"no endpoint", QStringLiteral("Sign"), QStringLiteral("ZA=="), none, T::MissingAddressTitle, T::ResendAdvice,
         false},
        {"empty endpoint", QStringLiteral("Sign"), QStringLiteral("ZA=="), empty, T::MissingAddressTitle,
         T::ResendAdvice, false},
        {"padded signing kind is not dispatched", QStringLiteral(" Sign "), QStringLiteral("ZA=="), address,
         T::UnknownKindTitle, T::UnknownKindMessage, true},
        {"unknown kind", QStringLiteral("Print"), none, address, T::UnknownKindTitle, T::UnknownKindMessage, true},
    };
    DocumentPage* page = ShowPage();
    for (const auto& c : cases) {
        HeaderHttpClient::SetCurrent(nullptr);
        presenter = test::ScriptedAlertPresenter::Install();
        presenter->SetHoldUnscripted(false);
        logger.lines.clear();
        host.returns = 0;
        TestRequest request;
        request.Kind = c.kind;
        request.Data = c.data;
        request.Endpoint = c.endpoint;
        const QString text = c.text.value_or(request.Text());
        page->SetRequestText(text);

        test::RunTask(page->ProcessRequestAsync());

        ASSERT_EQ(titles(*presenter), QStringList{c.title}) << c.name;
        EXPECT_TRUE(presenter->Alerts().first().Request.Message.contains(c.says))
            << c.name << ": " << presenter->Alerts().first().Request.Message.toStdString();
        EXPECT_FALSE(page->IsBusy()) << c.name;
        EXPECT_FALSE(App::IsBusy()) << c.name;
        EXPECT_EQ(app->MainPage(), page) << c.name;
        EXPECT_EQ(host.returns, 0) << c.name;
        EXPECT_EQ(HeaderHttpClient::Current() != nullptr, c.clientMade) << c.name;
        if (c.clientMade) {
            EXPECT_EQ(HeaderHttpClient::Current()->BaseAddress(), address) << c.name;
        }
        if (c.kind && !c.kind->isEmpty()) {
            EXPECT_EQ(App::Access()->BaseAddress(), c.endpoint.value_or(QString())) << c.name;
        }
        EXPECT_EQ(App::CurrentRequest(), page->Holder) << c.name;
        // The log names this request by kind and identifier, never by its text.
        EXPECT_EQ(logger.tag, c.text ? QString() : QStringLiteral("request-1")) << c.name;
        EXPECT_EQ(logger.kind, c.kind.value_or(QString())) << c.name;
        EXPECT_FALSE(logger.AllText().contains(text)) << c.name;
    }
}

// With a caller to go back to, a check's alert is followed by the return
// alone: a refused return is logged, never shown as a second alert.
TEST_F(RequestChecks, WithACallerACheckReturnsAfterItsOneAlert)
{
    host.canReturn = true;
    DocumentPage* page = ShowPage();
    TestRequest request;
    request.Kind = std::nullopt;
    request.Endpoint = address;
    page->SetRequestText(request.Text());

    test::RunTask(page->ProcessRequestAsync());

    EXPECT_EQ(titles(*presenter), QStringList{T::MissingKindTitle});
    EXPECT_EQ(host.returns, 1);
    EXPECT_TRUE(logger.Contains(QStringLiteral("not opened by the known caller")));
}

// The kind of an unknown request goes to the log, never into the alert.
TEST_F(RequestChecks, AnUnknownKindIsNamedInTheLogOnly)
{
    DocumentPage* page = ShowPage();
    TestRequest request;
    request.Kind = QStringLiteral("Secret-Kind");
    request.Endpoint = address;
    page->SetRequestText(request.Text());

    test::RunTask(page->ProcessRequestAsync());

    ASSERT_EQ(presenter->Alerts().size(), 1);
    EXPECT_FALSE(presenter->Alerts().at(0).Request.Message.contains(QStringLiteral("Secret-Kind")));
    EXPECT_TRUE(logger.lines.filter(QStringLiteral("unknown kind")).join(u' ').contains(QStringLiteral("Secret-Kind")));
}

// A flood of links that cannot be used holds one alert, not one each: the
// links refused while it is open are logged and counted, and once it is
// dismissed one more alert says how many. A good link is handled meanwhile.
TEST_F(RequestChecks, AFloodOfUnreadableLinksHoldsOneAlertAndTheNextGoodLinkIsHandled)
{
    constexpr int links = 2000;
    DocumentPage* page = ShowPage();
    presenter->SetHoldUnscripted(true);
    const int idle = page->RunningWorkflows();
    const auto refused = [&] { return logger.lines.filter(QStringLiteral("Not shown:")).size(); };
    const QString cut = QString::fromLatin1(QByteArray("<?xml version=\"1.0\"?><SigningRequest><Kind>Sig").toBase64());
    for (int i = 0; i < links; ++i)
        app->OpenRequest(i % 2 == 0 ? QStringLiteral("%%% not a request %1").arg(i) : cut);
    // All read and refused but the one whose alert is open.
    ASSERT_TRUE(test::WaitUntil([&] { return refused() == links - 1; })) << refused();
    // What is left of them: the one open alert and the run that awaits it.
    EXPECT_EQ(presenter->Alerts().size(), 1);
    EXPECT_EQ(presenter->PendingCount(), 1);
    EXPECT_EQ(presenter->Alerts().first().Request.Title, T::UnreadableTitle);
    ASSERT_TRUE(test::WaitUntil([&] { return page->RunningWorkflows() <= idle + 2; })) << page->RunningWorkflows();
    EXPECT_FALSE(page->IsBusy());
    EXPECT_FALSE(App::IsBusy());

    // A link that fails another start check meanwhile is counted with them.
    TestRequest noKind;
    noKind.Kind = std::nullopt;
    noKind.Endpoint = address;
    app->OpenRequest(noKind.Text());
    ASSERT_TRUE(test::WaitUntil([&] { return refused() == links; }));
    EXPECT_EQ(presenter->Alerts().size(), 1);

    // A good link is handled while the alert is open.
    TestRequest documents;
    documents.Kind = QString(deployment::kind::DocumentListKind);
    documents.Endpoint = address;
    documents.Configuration = QStringLiteral("<ServerConfiguration><Server Name=\"s\"><Option Key=\"AccountText\">"
                                             "acc-7</Option></Server></ServerConfiguration>");
    documents.Session = QStringLiteral("token-7");
    app->OpenRequest(documents.Text());
    ASSERT_TRUE(test::WaitUntil([&] { return app->MainPage() != page; }));
    EXPECT_NE(page->LastDocumentListPage, nullptr);
    EXPECT_EQ(App::AccountText(), QStringLiteral("acc-7"));

    // Dismissed: one more alert counts the others.
    ASSERT_TRUE(presenter->Answer(false));
    ASSERT_TRUE(test::WaitUntil([&] { return presenter->Alerts().size() == 2; }));
    EXPECT_EQ(presenter->Alerts().at(1).Request.Title, T::MoreRefusedTitle);
    EXPECT_TRUE(presenter->Alerts().at(1).Request.Message.contains(QString::number(links)))
        << presenter->Alerts().at(1).Request.Message.toStdString();
    ASSERT_TRUE(presenter->Answer(false));
    ASSERT_TRUE(test::WaitUntil([&] { return page->RunningWorkflows() <= idle; }));
    EXPECT_EQ(presenter->Alerts().size(), 2);

    // The next refused link has an alert of its own again.
    app->SetMainPage(page);
    app->OpenRequest(QStringLiteral("%%% not a request either"));
    ASSERT_TRUE(test::WaitUntil([&] { return presenter->Alerts().size() == 3; }));
    EXPECT_EQ(presenter->Alerts().at(2).Request.Title, T::UnreadableTitle);
    ASSERT_TRUE(presenter->Answer(false));
}

// The application may go while a run's alert is open (closing the window
// cancels the alert as the page goes): the run ends without touching the
// page that is gone.
TEST_F(RequestChecks, ARunWhosePageWentUnderItsAlertEndsWithoutTouchingIt)
{
    const struct
    {
        const char* name;
        std::optional<QString> kind;
        QString title;
    } cases[] = {
        {"unknown kind", QStringLiteral("Print"), T::UnknownKindTitle},
        {"no kind", std::nullopt, T::MissingKindTitle},
    };
    // Signed in: a run that ends on the page would lead back to the documents.
    App::SetSignInText(QStringLiteral("session-1"));
    for (const auto& c : cases) {
        auto* page = new DocumentPage;
        app->SetMainPage(page);
        presenter = test::ScriptedAlertPresenter::Install();
        presenter->SetHoldUnscripted(true);
        TestRequest request;
        request.Kind = c.kind;
        request.Endpoint = address;
        page->SetRequestText(request.Text());
        bool ended = false;
        QCoro::Task<void> run = markWhenDone(page->ProcessRequestAsync(), &ended);
        ASSERT_TRUE(test::WaitUntil([&] { return presenter->PendingCount() == 1; })) << c.name;
        EXPECT_EQ(presenter->Alerts().first().Request.Title, c.title) << c.name;
        delete page;
        ASSERT_TRUE(presenter->Answer(false)) << c.name;
        EXPECT_TRUE(test::WaitUntil([&] { return ended; })) << c.name;
    }
}

// A request whose server configuration is taken switches the root page to
// its request view; one that does not parse leaves it as it was.
TEST_F(RequestChecks, OnlyAConfigurationThatParsesEndsTheInteractiveMode)
{
    for (const bool parses : {false, true}) {
        DocumentPage* page = ShowPage();
        TestRequest request;
        request.Kind = QStringLiteral("Print");
        request.Endpoint = address;
        request.Configuration = parses ? QStringLiteral("<ServerConfiguration><Server Name=\"s\"><Option Key=\"CommandOption\"/><Option Key=\"CommandAddress\">"
                                                        "https://127.0.0.1:9/</Option></Server></ServerConfiguration>")
                                       : QStringLiteral("<not a configuration");
        page->SetRequestText(request.Text());

        test::RunTask(page->ProcessRequestAsync());

        EXPECT_EQ(page->InteractiveMode(), !parses) << parses;
    }
}

} // namespace
