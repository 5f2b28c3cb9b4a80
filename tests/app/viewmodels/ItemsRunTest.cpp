// The processing run of the items list with scripted service operations and
// the request endpoint on the local peer: outcomes, error codes, log-in
// pages, the record limit, failures after acceptance, and the end of a run.

#include "ItemsFixture.h"

#include "app/foundation/AppSettings.h"
#include "app/services/EndpointPeerTest.h"
#include "app/services/HeaderHttpClient.h"
#include "app/viewmodels/Connectivity.h"
#include "deployment/ItemsRunTexts.h"
#include "deployment/RequestEndpointTexts.h"
#include "deployment/RequestKindTexts.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace penmark;
using namespace penmark::test;

namespace endpoint = deployment::endpoint;

namespace {

class ItemsRunTest : public EndpointPeerTest, protected ItemsTestBase
{
protected:
    void SetUp() override
    {
        EndpointPeerTest::SetUp();
        SetUpItems();
        Connectivity::SetNetworkAccessOverride(4);
        Peer().AddRoute(endpointService.Route());
        HeaderHttpClient::SetCurrent(std::make_shared<HeaderHttpClient>(BaseAddress().toString()));
        services = std::make_shared<ScriptedRunServices>();
        AppSettings::SetUserName(QStringLiteral("user"));
        AppSettings::SetPassword(QStringLiteral("secret"));
        AppSettings::SetProxyUserName(QStringLiteral("proxy-user"));
        AppSettings::SetProxyPassword(QStringLiteral("proxy-secret"));
    }
    void TearDown() override
    {
        HeaderHttpClient::SetCurrent(nullptr);
        Connectivity::SetNetworkAccessOverride(std::nullopt);
        TearDownItems();
        EndpointPeerTest::TearDown();
    }

    // A view model on the recording page with the scripted services.
    std::unique_ptr<ItemsViewModel> Model(std::optional<RequestDefinition> definition = std::nullopt)
    {
        auto model = definition ? std::make_unique<ItemsViewModel>(*definition) : std::make_unique<ItemsViewModel>();
        model->SetPage(&page);
        model->SetRunServices(services);
        return model;
    }

    // Runs, signed in, until the run has ended and the request endpoint has
    // had `calls` calls. The page answers its alerts at once, so the end of
    // the run follows its last step without waiting.
    void RunToEnd(ItemsViewModel& model, int calls)
    {
        AppState::SetSignInText(QStringLiteral("session"));
        model.RestartProcessing();
        ASSERT_TRUE(WaitUntil([&] { return logger.Contains(QStringLiteral("The run ends")) && Requests().size() >= calls; },
                              20000))
            << qPrintable(logger.AllText());
        EXPECT_FALSE(model.IsBusy());
        EXPECT_TRUE(model.IsListEnabled());
        EXPECT_FALSE(AppState::IsBusy());
    }

    // The request endpoint's calls as "<identifier header>=<identifier> <value>",
    // sorted (notices are not awaited, so their order is not fixed).
    QStringList EndpointCalls() const
    {
        QStringList calls;
        for (const peer::PeerRequest& request : Requests()) {
            for (QLatin1String name : {endpoint::ItemKey, endpoint::EntryKey}) {
                const QByteArray id = request.Header(QByteArray(name.data(), name.size()));
                if (!id.isNull()) {
                    calls.append(QStringLiteral("%1=%2 %3")
                                     .arg(name, QString::fromUtf8(id),
                                          QString::fromUtf8(request.Header(QByteArray(endpoint::ValueKey.data(),
                                                                                      endpoint::ValueKey.size())))));
                }
            }
        }
        calls.sort();
        return calls;
    }

    static QString Item(const QString& id, QLatin1String value)
    {
        return QStringLiteral("X-Penmark-Item=%1 %2").arg(id, value);
    }
    static QString Entry(const QString& id, const QString& value)
    {
        return QStringLiteral("X-Penmark-Entry=%1 %2").arg(id, value);
    }

    peer::EndpointService endpointService;
    std::shared_ptr<ScriptedRunServices> services;
};

TEST_F(ItemsRunTest, AnAcceptedRequestIsDeletedReportedAndLeavesTheList)
{
    Store({Stored(QStringLiteral("a")), Stored(QStringLiteral("b"), -1)});
    files->files.insert(QStringLiteral("a.pdf"), QByteArray("a content"));
    const auto model = Model();

    RunToEnd(*model, 6);

    EXPECT_TRUE(StoredStatuses().isEmpty());
    EXPECT_EQ(Listed(*model), QStringList());
    EXPECT_TRUE(model->IsMessageVisible());
    EXPECT_EQ(EndpointCalls(), QStringList({Entry(QStringLiteral("a"), endpoint::DeletedValue),
                                            Entry(QStringLiteral("b"), endpoint::DeletedValue),
                                            Item(QStringLiteral("a"), endpoint::DeletedValue),
                                            Item(QStringLiteral("a"), endpoint::StartedValue),
                                            Item(QStringLiteral("b"), endpoint::DeletedValue),
                                            Item(QStringLiteral("b"), endpoint::StartedValue)}));
    EXPECT_EQ(files->finishedJobs, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(model->Messages().isEmpty());
    // The restored request's document is the one of the record, read through
    // the file service, and the identifier's document is remembered.
    ASSERT_EQ(services->uploads.size(), 2);
    EXPECT_EQ(services->uploads.first().Request()->Document()->Content(), QByteArray("a content"));
    EXPECT_EQ(AppState::WorkflowValues().value(QStringLiteral("a")).toString(), QStringLiteral("a.pdf"));
    // The job result is stored with the record before the submission.
    ASSERT_EQ(services->submissions.size(), 2);
    EXPECT_FALSE(services->submissions.first().Extra().isEmpty());
    // Each report's record goes to the folder of its own request.
    QStringList folders;
    for (const QStringList& record : files->records)
        folders.append(record.at(0) + QLatin1Char(' ') + record.at(1));
    folders.sort();
    EXPECT_TRUE(folders.contains(QStringLiteral("a.pdf a"))) << qPrintable(folders.join(u','));
    EXPECT_TRUE(folders.contains(QStringLiteral("b.pdf b"))) << qPrintable(folders.join(u','));
}

// The list may close (its page goes, the application ends) while a request
// is on its way: the run stops without touching the list, and a request the
// service accepted is still taken out of the stored requests.
TEST_F(ItemsRunTest, AListClosedDuringTheRunStopsItAndKeepsWhatTheServiceAccepted)
{
    Store({Stored(QStringLiteral("a")), Stored(QStringLiteral("b"))});
    auto model = Model();
    AppState::SetSignInText(QStringLiteral("session"));
    model->RestartProcessing();
    // The run waits for the request endpoint's notice of "a" now.
    model.reset();

    ASSERT_TRUE(WaitUntil([&] { return services->submissions.size() == 1 && StoredStatuses().size() == 1; }, 20000))
        << qPrintable(logger.AllText());
    EXPECT_EQ(StoredStatuses(), (QMap<QString, int>{{QStringLiteral("b"), 0}}));
    EXPECT_TRUE(logger.AllText().contains(QStringLiteral("closed during the run"))) << qPrintable(logger.AllText());
}

TEST_F(ItemsRunTest, ARefusedRequestStaysAsFailedAndIsReportedAsFailed)
{
    Store({Stored(QStringLiteral("a"))});
    services->submitFor.insert(QStringLiteral("a"), [](const StoredRequest&) { return ScriptedRunServices::Accepted(false); });
    const auto model = Model();

    RunToEnd(*model, 2);

    EXPECT_EQ(StoredStatuses(), (QMap<QString, int>{{QStringLiteral("a"), -1}}));
    EXPECT_EQ(Listed(*model), QStringList{QStringLiteral("a:-1")});
    EXPECT_FALSE(model->Items()->first()->StatusText().isEmpty());
    EXPECT_EQ(EndpointCalls(), QStringList({Entry(QStringLiteral("a"), endpoint::FailedValue),
                                            Item(QStringLiteral("a"), endpoint::StartedValue)}));
    EXPECT_TRUE(files->finishedJobs.isEmpty());
}

TEST_F(ItemsRunTest, AFailureIsReportedWithTheErrorCodeOfItsMessageAndTheRunGoesOn)
{
    struct Case
    {
        const char* name;
        QString message;
        QString code;
    };
    const QString fallback = deployment::items::DefaultErrorCode;
    const QList<Case> cases = {
        {"code before a colon", QStringLiteral("Refused SVC4711: the document is locked"), QStringLiteral("SVC4711")},
        {"code before a dash", QStringLiteral("SVC12-locked"), QStringLiteral("SVC12")},
        {"no marker", QStringLiteral("the document is locked"), fallback},
        {"nothing ends the code", QStringLiteral("locked SVC4711"), fallback},
    };
    for (const Case& c : cases) {
        SetUpItems();
        // The request endpoint client keeps the file service it found first.
        HeaderHttpClient::SetCurrent(std::make_shared<HeaderHttpClient>(BaseAddress().toString()));
        Peer().ClearRequests();
        logger.lines.clear();
        services = std::make_shared<ScriptedRunServices>();
        const QString message = c.message;
        services->uploadFor.insert(QStringLiteral("a"), [message](const RequestDefinition&) -> std::shared_ptr<Service1Record47> {
            throw Error(message);
        });
        Store({Stored(QStringLiteral("a")), Stored(QStringLiteral("b"))});
        const auto model = Model();

        RunToEnd(*model, 4);

        EXPECT_EQ(StoredStatuses(), (QMap<QString, int>{{QStringLiteral("a"), -1}})) << c.name;
        EXPECT_EQ(Listed(*model), QStringList{QStringLiteral("a:-1")}) << c.name;
        EXPECT_TRUE(EndpointCalls().contains(Entry(QStringLiteral("a"), c.code))) << c.name;
        ASSERT_EQ(model->Messages().size(), 1) << c.name;
        EXPECT_TRUE(model->Messages().first().contains(c.message)) << c.name;
        // The failed record's report carries the message as its status.
        EXPECT_TRUE(std::any_of(files->records.begin(), files->records.end(),
                                [&](const QStringList& r) { return r.at(1) == QStringLiteral("a") && r.at(4) == c.message; }))
            << c.name;
    }
}

TEST_F(ItemsRunTest, CredentialFailuresClearTheCredentialsAndOpenTheLogInPageForTheList)
{
    struct Case
    {
        const char* name;
        int status;
        bool nested;
        QString page;
    };
    const QList<Case> cases = {
        {"401", 401, false, QStringLiteral("service")},
        {"401 inside another error", 401, true, QStringLiteral("service")},
        {"407", 407, false, QStringLiteral("proxy")},
    };
    for (const Case& c : cases) {
        SetUpItems();
        navigator.loginPages.clear();
        AppSettings::SetUserName(QStringLiteral("user"));
        AppSettings::SetPassword(QStringLiteral("secret"));
        AppSettings::SetProxyUserName(QStringLiteral("proxy-user"));
        AppSettings::SetProxyPassword(QStringLiteral("proxy-secret"));
        services = std::make_shared<ScriptedRunServices>();
        services->submitFor.insert(QStringLiteral("a"), [c](const StoredRequest&) -> std::shared_ptr<Service1Record45> {
            if (!c.nested)
                throw HttpError(c.status, QStringLiteral("credentials needed"));
            try {
                throw HttpError(c.status, QStringLiteral("credentials needed"));
            } catch (...) {
                std::throw_with_nested(Error(QStringLiteral("the call failed")));
            }
        });
        Store({Stored(QStringLiteral("a")), Stored(QStringLiteral("b"))});
        const auto model = Model();
        model->RestartProcessing();

        ASSERT_TRUE(WaitUntil([&] { return navigator.loginPages.size() == 1; }, 20000)) << c.name;
        const QStringList loginPage = navigator.loginPages.first();
        EXPECT_EQ(loginPage.at(0), c.page) << c.name;
        EXPECT_FALSE(loginPage.at(1).isEmpty()) << c.name;
        EXPECT_EQ(loginPage.at(2), QString(deployment::kind::ItemsKind)) << c.name;
        const bool proxy = c.status == 407;
        EXPECT_EQ(AppSettings::UserName().isEmpty(), !proxy) << c.name;
        EXPECT_EQ(AppSettings::Password().isEmpty(), !proxy) << c.name;
        EXPECT_EQ(AppSettings::ProxyUserName().isEmpty(), proxy) << c.name;
        EXPECT_EQ(AppSettings::ProxyPassword().isEmpty(), proxy) << c.name;
        // The request stays in progress, the next one is not taken, and no
        // summary is shown.
        EXPECT_EQ(StoredStatuses(), (QMap<QString, int>{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 0}})) << c.name;
        EXPECT_EQ(services->submissions.size(), 1) << c.name;
        EXPECT_TRUE(page.alerts.isEmpty()) << c.name;
        EXPECT_TRUE(model->Messages().isEmpty()) << c.name;
    }
}

TEST_F(ItemsRunTest, TheRecordLimitEndsTheRunAfterThatManySteps)
{
    Store({Stored(QStringLiteral("a")), Stored(QStringLiteral("b")), Stored(QStringLiteral("c")),
           Stored(QStringLiteral("d")), Stored(QStringLiteral("e"))});
    AppState::SetRecordLimit(3);
    AppState::SetUseRecordLimit(true);
    const auto model = Model();

    RunToEnd(*model, 9);

    EXPECT_EQ(StoredStatuses(), (QMap<QString, int>{{QStringLiteral("d"), 0}, {QStringLiteral("e"), 0}}));
    EXPECT_EQ(services->submissions.size(), 3);
    EXPECT_EQ(AppState::LoadCounter(), 4);
}

TEST_F(ItemsRunTest, AFailureAfterTheServiceAcceptedNeverMarksTheRequestFailed)
{
    Store({Stored(QStringLiteral("a"))});
    // The database goes away once the service has the documents: neither the
    // status nor the deletion can be written.
    services->submitFor.insert(QStringLiteral("a"), [](const StoredRequest&) {
        AppState::SetDatabase(nullptr);
        return ScriptedRunServices::Accepted(true);
    });
    const auto model = Model();

    RunToEnd(*model, 3);

    AppState::SetDatabase(database);
    EXPECT_EQ(StoredStatuses(), (QMap<QString, int>{{QStringLiteral("a"), 1}}));
    EXPECT_TRUE(model->Messages().isEmpty());
    EXPECT_EQ(Listed(*model), QStringList());
    EXPECT_EQ(EndpointCalls(), QStringList({Entry(QStringLiteral("a"), endpoint::DeletedValue),
                                            Item(QStringLiteral("a"), endpoint::DeletedValue),
                                            Item(QStringLiteral("a"), endpoint::StartedValue)}));
    EXPECT_FALSE(logger.errors.isEmpty());
}

TEST_F(ItemsRunTest, AJobTheServiceHoldsAlreadyGoesOnOnlyWithTheStoredJobResult)
{
    // A job the service holds already: the run goes on with the stored job
    // result, and without one the request fails before anything is sent.
    services->uploadFor.insert(QStringLiteral("a"), [](const RequestDefinition&) -> std::shared_ptr<Service1Record47> {
        throw Error(QStringLiteral("The job was ") + QString(deployment::items::JobKnownText));
    });
    services->uploadFor.insert(QStringLiteral("b"), services->uploadFor.value(QStringLiteral("a")));
    StoredRequest withResult = Stored(QStringLiteral("a"));
    withResult.SetExtra(Protected("{}"));
    Store({withResult, Stored(QStringLiteral("b"))});
    const auto model = Model();

    RunToEnd(*model, 4);

    EXPECT_EQ(StoredStatuses(), (QMap<QString, int>{{QStringLiteral("b"), -1}}));
    ASSERT_EQ(services->submissions.size(), 1);
    EXPECT_EQ(services->submissions.first().Extra(), withResult.Extra());
}

// The end of a run, for every way the list is opened. When anything was not
// sent the page says which request and why, whoever opened the list, and the
// list stays with the request and its reason: no root page, and a calling
// application gets control back only once the alert is dismissed. When
// everything was sent the summary is shown only for a request with a
// negative delay, a signed-in person is taken to the root page, and a
// caller gets control back.
TEST_F(ItemsRunTest, TheEndOfARunSaysWhatWasNotSentAndLeavesOnlyWhenAllWasSent)
{
    struct Case
    {
        const char* name;
        std::optional<int> delay; // the request's return delay; none: no request
        bool signedIn;
        bool noCaller;
        bool fails;
        QString title; // the alert's title; empty: no alert
        int rootPages;
        int returns;
    };
    const QString notSent = QStringLiteral("Not all stored signing requests were sent");
    const QString sent = QStringLiteral("Sent");
    const QList<Case> cases = {
        {"not sent, no request", std::nullopt, false, false, true, notSent, 0, 0},
        {"not sent, no request, signed in", std::nullopt, true, false, true, notSent, 0, 0},
        {"not sent, negative delay", -1, false, false, true, notSent, 0, 0},
        {"not sent, negative delay, signed in", -1, true, false, true, notSent, 0, 0},
        {"not sent, delay 0", 0, false, false, true, notSent, 0, 1},
        {"not sent, delay 0, no caller", 0, false, true, true, notSent, 0, 0},
        {"not sent, delay 0, signed in", 0, true, false, true, notSent, 0, 0},
        {"sent, no request", std::nullopt, false, false, false, QString(), 0, 0},
        {"sent, no request, signed in", std::nullopt, true, false, false, QString(), 1, 0},
        {"sent, negative delay", -1, false, false, false, sent, 0, 0},
        {"sent, negative delay, signed in", -1, true, false, false, sent, 1, 0},
        {"sent, delay 0", 0, false, false, false, QString(), 0, 1},
        {"sent, delay 0, no caller", 0, false, true, false, QString(), 0, 0},
        {"sent, delay 0, signed in", 0, true, false, false, QString(), 1, 0},
    };
    for (const Case& c : cases) {
        SetUpItems();
        page = RecordingPage();
        page.holdAlerts = true;
        logger.lines.clear();
        navigator.rootPages.clear();
        navigator.returns = 0;
        navigator.refuseReturn = c.noCaller;
        AppState::SetSignInText(c.signedIn ? QStringLiteral("session") : QString());
        services = std::make_shared<ScriptedRunServices>();
        if (c.fails) {
            services->submitFor.insert(QStringLiteral("a"), [](const StoredRequest&) -> std::shared_ptr<Service1Record45> {
                throw Error(QStringLiteral("SVC1: locked"));
            });
        }
        Store({Stored(QStringLiteral("a"))});
        std::optional<RequestDefinition> definition;
        if (c.delay) {
            definition.emplace();
            definition->SetNumber10(*c.delay);
        }
        const auto model = Model(definition);
        model->RestartProcessing();

        ASSERT_TRUE(WaitUntil([&] { return logger.Contains(QStringLiteral("The run ends")); }, 20000)) << c.name;
        if (!c.title.isEmpty()) {
            // Nothing leaves the list while its alert is open.
            ASSERT_TRUE(WaitUntil([&] { return page.held.size() == 1; })) << c.name;
            ASSERT_TRUE(RunPostedSteps());
            EXPECT_EQ(page.alerts.first().at(0), c.title) << c.name;
            EXPECT_TRUE(navigator.rootPages.isEmpty()) << c.name;
            EXPECT_EQ(navigator.returns, 0) << c.name;
            page.held.first().SetResult(false);
        }
        ASSERT_TRUE(RunPostedSteps());
        // A return is posted; it waits the request's delay (0 s here) and
        // says so before it goes.
        ASSERT_TRUE(WaitUntil([&] {
            return c.returns == 0 || logger.Contains(QStringLiteral("The return delay is over."));
        })) << c.name;
        ASSERT_EQ(page.alerts.size(), c.title.isEmpty() ? 0 : 1) << c.name;
        EXPECT_EQ(navigator.rootPages.size(), c.rootPages) << c.name;
        EXPECT_EQ(navigator.returns, c.returns) << c.name;
        EXPECT_FALSE(AppState::IsBusy()) << c.name;
        if (c.fails) {
            // Which request was not sent and why, in the alert and in its
            // row; the request stays stored, to be sent again.
            const QString summary = page.alerts.first().at(1);
            EXPECT_TRUE(summary.contains(QStringLiteral("Not sent (1):"))) << c.name << qPrintable(summary);
            EXPECT_TRUE(summary.contains(QStringLiteral("a: SVC1: locked"))) << c.name << qPrintable(summary);
            EXPECT_EQ(Listed(*model), QStringList{QStringLiteral("a:-1")}) << c.name;
            EXPECT_EQ(model->Items()->first()->StatusText(), QStringLiteral("SVC1: locked")) << c.name;
            EXPECT_TRUE(model->IsListVisible()) << c.name;
            EXPECT_EQ(StoredStatuses(), (QMap<QString, int>{{QStringLiteral("a"), -1}})) << c.name;
        } else {
            EXPECT_TRUE(StoredStatuses().isEmpty()) << c.name;
        }
    }
}

// For a request that asks for the summary, a run with nothing to send ends
// without one, and only a run that sent everything it had is titled "Sent".
TEST_F(ItemsRunTest, TheSummaryIsShownOnlyWhenThereWasSomethingToSend)
{
    struct Case
    {
        const char* name;
        QStringList stored;
        QStringList refused;
        QString title; // empty: no summary
    };
    const QList<Case> cases = {
        {"nothing stored", {}, {}, QString()},
        {"all sent", {"a", "b"}, {}, QStringLiteral("Sent")},
        {"one refused", {"a", "b"}, {"b"}, QStringLiteral("Not all stored signing requests were sent")},
        {"all refused", {"a"}, {"a"}, QStringLiteral("Not all stored signing requests were sent")},
    };
    for (const Case& c : cases) {
        SetUpItems();
        page = RecordingPage();
        logger.lines.clear();
        services = std::make_shared<ScriptedRunServices>();
        for (const QString& id : c.refused)
            services->submitFor.insert(id, [](const StoredRequest&) { return ScriptedRunServices::Accepted(false); });
        for (const QString& id : c.stored)
            Store({Stored(id)});
        RequestDefinition definition;
        definition.SetNumber10(-1);
        const auto model = Model(definition);
        model->RestartProcessing();

        ASSERT_TRUE(WaitUntil([&] { return logger.Contains(QStringLiteral("The run ends")) && !model->IsBusy(); },
                              20000))
            << c.name;
        if (c.title.isEmpty()) {
            EXPECT_TRUE(page.alerts.isEmpty()) << c.name;
        } else {
            ASSERT_EQ(page.alerts.size(), 1) << c.name;
            EXPECT_EQ(page.alerts.first().at(0), c.title) << c.name;
        }
    }
}

// A list that goes away (its page closed) while its summary is open is
// left alone when the summary closes: nothing more is done for it.
TEST_F(ItemsRunTest, AListThatGoesWhileItsSummaryIsOpenIsLeftAlone)
{
    Store({Stored(QStringLiteral("a"))});
    services->submitFor.insert(QStringLiteral("a"), [](const StoredRequest&) { return ScriptedRunServices::Accepted(false); });
    AppState::SetSignInText(QStringLiteral("session"));
    page.holdAlerts = true;
    RequestDefinition definition;
    definition.SetNumber10(-1);
    auto model = Model(definition);
    model->RestartProcessing();
    ASSERT_TRUE(WaitUntil([&] { return page.held.size() == 1; }, 20000)) << qPrintable(logger.AllText());

    model.reset();
    page.held.first().SetResult(false);
    ASSERT_TRUE(RunPostedSteps());
    EXPECT_TRUE(navigator.rootPages.isEmpty());
    EXPECT_FALSE(AppState::IsBusy());
}

// The end of a run says what was sent and what was not: the service's
// refusals and the failures, each with its request; a run with nothing to
// send says that.
TEST_F(ItemsRunTest, TheSummarySaysWhatWasSentAndWhatWasNot)
{
    Store({Stored(QStringLiteral("a")), Stored(QStringLiteral("b")), Stored(QStringLiteral("c"))});
    services->submitFor.insert(QStringLiteral("b"), [](const StoredRequest&) { return ScriptedRunServices::Accepted(false); });
    services->submitFor.insert(QStringLiteral("c"), [](const StoredRequest&) -> std::shared_ptr<Service1Record45> {
        throw Error(QStringLiteral("SVC1: locked"));
    });
    RequestDefinition definition;
    definition.SetNumber10(-1);
    const auto model = Model(definition);

    RunToEnd(*model, 3);

    ASSERT_EQ(page.alerts.size(), 1);
    const QString summary = page.alerts.first().at(1);
    EXPECT_TRUE(summary.contains(QStringLiteral("Sent (1): a"))) << qPrintable(summary);
    EXPECT_TRUE(summary.contains(QStringLiteral("Not sent (2):"))) << qPrintable(summary);
    EXPECT_TRUE(summary.contains(QStringLiteral("b: the service did not accept the documents."))) << qPrintable(summary);
    EXPECT_TRUE(summary.contains(QStringLiteral("c: SVC1: locked"))) << qPrintable(summary);

    EXPECT_EQ(ItemsViewModel::Summary({}, {}, {}), QStringLiteral("There were no stored signing requests to send."));
}

} // namespace
