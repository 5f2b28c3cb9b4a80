// The start of a request run: the checks of the request's kind, data and
// endpoint address, the dispatch on the kind, and what each exit leaves.
#include "PageFixture.h"
#include "TestRequest.h"

#include "app/pages/requests/WorkflowTexts.h"
#include "app/services/HeaderHttpClient.h"
#include "app/services/ServiceAccess.h"

using namespace penmark;
using penmark::test::PageTest;
using penmark::test::TestRequest;

namespace {

using T = WorkflowTexts;
const QString address = QStringLiteral("https://127.0.0.1:9/endpoint");

QStringList titles(const test::ScriptedAlertPresenter& presenter)
{
    QStringList result;
    for (const auto& alert : presenter.Alerts())
        result.append(alert.Request.Title);
    return result;
}

using RequestChecks = PageTest;

// The host refuses to hand control back (the request did not come from the
// known caller): every check's exit then ends in the final failure alert.
TEST_F(RequestChecks, EachCheckAndKindEndsInItsAlertWithBothBusySwitchesOff)
{
    const std::optional<QString> none;
    const QString empty = QStringLiteral("");
    const struct
    {
        const char* name;
        std::optional<QString> kind, data, endpoint;
        QStringList alerts;
        bool clientMade;
    } cases[] = {
        {"no kind", none, none, address, {T::MissingKindTitle, T::FinalTitle}, false},
        {"empty kind", empty, none, address, {T::MissingKindTitle, T::FinalTitle}, false},
        {"signing without data", QStringLiteral("Sign"), none, address, {T::MissingDataTitle, T::FinalTitle}, false},
        {"signing with empty data", QStringLiteral("Sign"), empty, address, {T::MissingDataTitle, T::FinalTitle}, false},
        {"padded signing kind without data", QStringLiteral(" Sign "), none, address,
         {T::MissingDataTitle, T::FinalTitle}, false},
        {"alternate signing kind needs no data", QStringLiteral("SignJob"), none, none,
         {T::MissingAddressTitle, T::FinalTitle}, false},
        {"no endpoint", QStringLiteral("Sign"), QStringLiteral("ZA=="), none, {T::MissingAddressTitle, T::FinalTitle},
         false},
        {"empty endpoint", QStringLiteral("Sign"), QStringLiteral("ZA=="), empty,
         {T::MissingAddressTitle, T::FinalTitle}, false},
        {"padded signing kind is not dispatched", QStringLiteral(" Sign "), QStringLiteral("ZA=="), address,
         {T::UnknownKindTitle}, true},
        {"unknown kind", QStringLiteral("Print"), none, address, {T::UnknownKindTitle}, true},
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
        const QString text = request.Text();
        page->SetRequestText(text);

        test::RunTask(page->ProcessRequestAsync());

        EXPECT_EQ(titles(*presenter), c.alerts) << c.name;
        EXPECT_FALSE(page->IsBusy()) << c.name;
        EXPECT_FALSE(App::IsBusy()) << c.name;
        EXPECT_EQ(app->MainPage(), page) << c.name;
        EXPECT_EQ(host.returns, c.alerts.size() == 2 ? 2 : 0) << c.name;
        EXPECT_EQ(HeaderHttpClient::Current() != nullptr, c.clientMade) << c.name;
        if (c.clientMade) {
            EXPECT_EQ(HeaderHttpClient::Current()->BaseAddress(), address) << c.name;
        }
        if (c.kind && !c.kind->isEmpty()) {
            EXPECT_EQ(App::Access()->BaseAddress(), c.endpoint.value_or(QString())) << c.name;
        }
        EXPECT_EQ(App::CurrentRequest(), page->Holder) << c.name;
        // The log has the kind and identifier, never the request text.
        EXPECT_TRUE(logger.Contains(QStringLiteral("identifier \"request-1\""))) << c.name;
        EXPECT_FALSE(logger.AllText().contains(text)) << c.name;
    }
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
