// Request texts handed to the application object reach the root page.
#include "ShellFixture.h"

#include "deployment/ShellTexts.h"
#include "support/RunTask.h"
#include "support/ScriptedAlertPresenter.h"

#include <QPointer>

using namespace penmark;
using penmark::test::RecordingPage;
using penmark::test::ShellTest;

namespace {

using AppRequest = ShellTest;

TEST_F(AppRequest, ConstructorMakesTheRootPageTheMainPage)
{
    ASSERT_NE(App::RootPage(), nullptr);
    EXPECT_EQ(app->MainPage(), App::RootPage());
    EXPECT_TRUE(App::RootPage()->RequestText().isNull());
    EXPECT_EQ(App::Current(), app.get());
}

TEST_F(AppRequest, OpenRequestStoresTheTextAndProcessesOnlyARealRequest)
{
    const struct
    {
        QString text;
        bool processed;
    } cases[] = {
        {QStringLiteral("PGEvPg=="), true},
        {QString(deployment::RequestMarkerText), false},
        {QStringLiteral(""), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        RecordingPage* root = InstallRecordingRoot();
        const int idle = root->RunningWorkflows();
        app->OpenRequest(c.text);
        EXPECT_EQ(root->RequestText(), c.text);
        // The root page processes a request as one of its runs: once none
        // runs, a request it took has been processed.
        ASSERT_TRUE(test::WaitUntil([&] { return root->RunningWorkflows() == idle; })) << c.text.toStdString();
        EXPECT_EQ(root->processed, c.processed ? QStringList{c.text} : QStringList{}) << c.text.toStdString();
    }
}

TEST_F(AppRequest, OpenRequestWithoutRootPageMakesANewRootPageTheMainPage)
{
    App::SetRootPage(nullptr);
    app->OpenRequest(QString(deployment::RequestMarkerText));
    auto* shown = qobject_cast<DocumentPage*>(app->MainPage());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->RequestText(), QString(deployment::RequestMarkerText));
    // The page's own set-up makes it the root page.
    EXPECT_EQ(App::RootPage(), shown);
}

TEST_F(AppRequest, OpenRequestWhileBusyTakesTheRequestAndSaysSo)
{
    RecordingPage* root = InstallRecordingRoot();
    App::SetIsBusy(true);
    app->OpenRequest(QStringLiteral("UkVR"));
    EXPECT_TRUE(logger.Contains(QStringLiteral("busy")));
    EXPECT_TRUE(test::WaitUntil([&] { return root->processed == QStringList{QStringLiteral("UkVR")}; }));
}

TEST_F(AppRequest, OpenRequestTextRemovesPrefixesEverywhereAndAlwaysProcesses)
{
    const struct
    {
        QString given;
        QString stored;
    } cases[] = {
        // The first prefix, at the start and inside the text.
        {QStringLiteral("penmark://AB penmark://CD"), QStringLiteral("AB CD")},
        // The second prefix only when the text starts with it; the line break goes in every case.
        {QStringLiteral("penmark:AB\npenmark:CD"), QStringLiteral("ABCD")},
        {QStringLiteral("AB\nCD penmark:EF"), QStringLiteral("ABCD penmark:EF")},
        // One character or none keeps the stored text.
        {QStringLiteral("x"), QStringLiteral("previous")},
        {QStringLiteral(""), QStringLiteral("previous")},
    };
    for (const auto& c : cases) {
        RecordingPage* root = InstallRecordingRoot();
        root->SetRequestText(QStringLiteral("previous"));
        App::OpenRequestText(c.given);
        EXPECT_EQ(root->RequestText(), c.stored) << c.given.toStdString();
        EXPECT_TRUE(test::WaitUntil([&] { return root->processed.size() == 1; })) << c.given.toStdString();
    }
}

TEST_F(AppRequest, TheRootPageLogsTheKindAndIdentifierButNeverTheRequestText)
{
    const QString request = QString::fromLatin1(
        QByteArray("<?xml version=\"1.0\"?><SigningRequest><RequestId>R-17</RequestId><Kind>Sign</Kind>"
                   "<Data>secret-data</Data></SigningRequest>")
            .toBase64());
    // The runs end in alerts (the request names no endpoint), answered at once.
    auto presenter = test::ScriptedAlertPresenter::Install();
    presenter->SetHoldUnscripted(false);
    const int idle = App::RootPage()->RunningWorkflows();
    app->OpenRequest(request);
    // The run names its request (kind and identifier) on its log lines.
    EXPECT_TRUE(test::WaitUntil([&] { return logger.tag == QStringLiteral("R-17"); }));
    EXPECT_EQ(logger.kind, QStringLiteral("Sign"));
    App::OpenRequestText(request);
    // Both runs end before the application object goes; what they logged is
    // complete then.
    EXPECT_TRUE(test::WaitUntil([&] {
        return logger.lines.filter(QStringLiteral("No calling application to return to")).size() == 2 &&
               App::RootPage()->RunningWorkflows() == idle;
    }));
    EXPECT_FALSE(logger.Contains(request));
    EXPECT_FALSE(logger.Contains(QStringLiteral("secret-data")));
}

TEST_F(AppRequest, RootPageSurvivesAnotherMainPageAndShowRootPageBringsItBack)
{
    RecordingPage* root = InstallRecordingRoot();
    QPointer<RecordingPage> watch = root;
    app->SetMainPage(new ui::ContentPage);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(watch);

    App::SetSignInText(QStringLiteral("token"));
    root->calls.clear();
    App::ShowRootPage(true);
    EXPECT_EQ(app->MainPage(), root);
    // Signed in: the header's buttons come back with the documents.
    EXPECT_EQ(root->calls, (QStringList{QStringLiteral("SetBackButtonVisible(1)"),
                                        QStringLiteral("ShowDocuments(token,%1,1)").arg(App::InitialAccountText)}));
}

TEST_F(AppRequest, ShowAlertAsyncWaitsForTheRootPageAlert)
{
    auto presenter = test::ScriptedAlertPresenter::Install();
    presenter->SetHoldUnscripted(false);
    test::RunTask(App::ShowAlertAsync(QStringLiteral("Title"), QStringLiteral("Message")));
    ASSERT_EQ(presenter->Alerts().size(), 1);
    EXPECT_EQ(presenter->Texts(), QStringList{QStringLiteral("Title|Message")});
    EXPECT_EQ(presenter->Alerts().first().Page, App::RootPage());
    EXPECT_EQ(presenter->Alerts().first().Request.Cancel, App::AlertButtonText);
}

TEST_F(AppRequest, ShowAlertAsyncWithoutRootPageFails)
{
    App::SetRootPage(nullptr);
    EXPECT_THROW(test::RunTask(App::ShowAlertAsync(QStringLiteral("T"), QStringLiteral("M"))), Error);
}

} // namespace
