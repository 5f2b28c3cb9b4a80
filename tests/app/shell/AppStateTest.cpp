// The shared state of the application object and what its setters do.
#include "ShellFixture.h"

#include "app/services/FakeFileService.h"
#include "app/shell/IPlatformHost.h"
#include "app/state/IAppNavigator.h"
#include "app/state/IAppStateHooks.h"
#include "app/services/RestServiceClient.h"
#include "app/foundation/ServerConfiguration.h"
#include "deployment/ServerConfigTexts.h"
#include "deployment/ShellTexts.h"
#include "platform/core/Error.h"
#include "platform/ui/DependencyService.h"
#include "support/RunTask.h"

#include <QLabel>

using namespace penmark;
using penmark::test::RecordingPage;
using penmark::test::ShellTest;

namespace {

using SharedState = ShellTest;

// The whole list is compared, so an additional log line, or a read of the flag inside the setter,
// fails the test.
TEST_F(SharedState, EveryReadAndWriteOfIsBusyIsLogged)
{
    App::SetIsBusy(true);
    EXPECT_TRUE(App::IsBusy());
    App::SetIsBusy(false);
    EXPECT_FALSE(App::IsBusy());
    EXPECT_EQ(logger.lines, (QStringList{"Busy set: on", "Busy read: on", "Busy set: off", "Busy read: off"}));
}

// The logger is put back before the check, but its list must still be empty: nothing written or
// read in between may have reached it.
TEST_F(SharedState, IsBusyWithoutLoggerLogsNothingAndWorks)
{
    App::SetLogger(nullptr);
    App::SetIsBusy(true);
    EXPECT_TRUE(App::IsBusy());
    App::SetLogger(&logger);
    EXPECT_TRUE(logger.lines.isEmpty());
}

TEST_F(SharedState, SignInTextDrivesTheHeaderButtonsAndTheAccountView)
{
    RecordingPage* root = InstallRecordingRoot();
    App::SetSignInText(QStringLiteral("token"));
    // Checked without waiting: for a text that is not null, the page is called before the setter
    // returns.
    EXPECT_EQ(root->calls, QStringList{"SetBackButtonVisible(0)"});

    // Null: the account view is asked for at once, the header buttons later on the main thread.
    root->calls.clear();
    App::SetSignInText(QString());
    EXPECT_EQ(root->calls, QStringList{"ShowAccountView"});
    // The second call is posted, so the event loop has to run before it arrives. The full list
    // then fixes the order, account view first.
    EXPECT_TRUE(test::WaitUntil([&] { return root->calls.size() == 2; }));
    EXPECT_EQ(root->calls, (QStringList{"ShowAccountView", "SetBackButtonVisible(0)"}));
}

// Follows the account text through both states. Without a sign-in text, InitialAccountText causes
// no call and "team" hides the action buttons; with one, going back to InitialAccountText reloads
// the documents.
TEST_F(SharedState, AccountTextUpdatesTheAccountViewAndReloadsDocumentsWhenSignedIn)
{
    RecordingPage* root = InstallRecordingRoot();
    App::SetAccountText(App::InitialAccountText);
    EXPECT_TRUE(root->calls.isEmpty());

    App::SetAccountText(QStringLiteral("team"));
    EXPECT_EQ(root->calls, QStringList{"SetActionButtonsVisible(0)"});

    App::SetSignInText(QStringLiteral("token"));
    // Setting the sign-in text has itself called the page; clearing leaves only what the account
    // text causes.
    root->calls.clear();
    App::SetAccountText(App::InitialAccountText);
    EXPECT_EQ(root->calls, QStringList{QStringLiteral("ShowDocuments(token,%1,0)").arg(App::InitialAccountText)});
    EXPECT_EQ(App::AccountText(), App::InitialAccountText);
}

TEST_F(SharedState, HeaderTextSetsTheRootPageHeader)
{
    App::SetHeaderText(QStringLiteral("Team A"));
    EXPECT_EQ(App::RootPage()->HeaderLabel->text(), DocumentPage::HeaderPrefix + QStringLiteral("Team A"));
    // Plain text keeps markup in a header text from being interpreted; it is shown as typed.
    EXPECT_EQ(App::RootPage()->HeaderLabel->textFormat(), Qt::PlainText);

    // The label was checked on the fixture's own root page. The recording page comes in only now,
    // to show that a refresh results in exactly one call.
    RecordingPage* root = InstallRecordingRoot();
    App::RefreshRootPage();
    EXPECT_EQ(root->calls, QStringList{"RefreshDocumentList"});
}

// Makes a configuration with one server, "s", and two command options. The four values are filled
// in by a single arg call, so a percent sign in an address is not taken for a place marker.
// Nothing is escaped, so callers must pass text without XML special characters.
QString configText(const QString& address, const QString& option)
{
    return QStringLiteral("<ServerConfiguration><Server Name=\"s\">"
                          "<Option Key=\"%1\">%2</Option><Option Key=\"%3\">%4</Option>"
                          "</Server></ServerConfiguration>")
        .arg(deployment::serverconfig::CommandAddress, address, deployment::serverconfig::CommandOption, option);
}

// Setting a configuration also moves its address and option text to the command client, with no
// separate call by the test.
TEST_F(SharedState, ServerConfigurationKeepsTheCommandClientInStep)
{
    App::SetServerConfiguration(std::make_shared<ServerConfiguration>(
        configText(QStringLiteral("https://commands.example/"), QStringLiteral("second"))));
    EXPECT_EQ(App::RestClient()->BaseAddress(), QStringLiteral("https://commands.example/"));
    EXPECT_EQ(App::RestClient()->OptionText(), QStringLiteral("second"));
    EXPECT_EQ(App::ServerConfiguration()->At(0).Name(), QStringLiteral("s"));
}

TEST_F(SharedState, AConfigurationWithoutServersIsReplacedOnRead)
{
    // An address unlike the default makes a client that was left untouched show up in the last
    // check.
    App::RestClient()->SetBaseAddress(QStringLiteral("https://old.example/"));
    App::SetServerConfiguration(std::make_shared<ServerConfiguration>(QStringLiteral("")));
    const auto current = App::ServerConfiguration();
    ASSERT_GT(current->Count(), 0);
    // Compared with a configuration built from no text at all, which is how the default is
    // obtained.
    EXPECT_EQ(current->Text(), ServerConfiguration(std::nullopt).Text());
    // The default has no command options: the client is back at its defaults.
    EXPECT_EQ(App::RestClient()->BaseAddress(), QString(deployment::DefaultCommandAddress));
}

TEST_F(SharedState, ReleasingTheApplicationObjectsLetsGoOfTheCommandClient)
{
    // Marks the present client, so that the address read after the release tells a new client from
    // the old one.
    App::RestClient()->SetBaseAddress(QStringLiteral("https://old.example/"));
    App::ReleaseApplicationObjects();
    // The next use makes a new client at the built-in address, which still
    // follows the configuration.
    EXPECT_EQ(App::RestClient()->BaseAddress(), QString(deployment::DefaultCommandAddress));
    App::SetServerConfiguration(std::make_shared<ServerConfiguration>(
        configText(QStringLiteral("https://commands.example/"), QStringLiteral("second"))));
    EXPECT_EQ(App::RestClient()->BaseAddress(), QStringLiteral("https://commands.example/"));
}

// With neither a set service nor a registered one the answer is null. That null is not remembered:
// a service registered afterwards is found by the next read.
TEST_F(SharedState, FileServiceIsLookedUpWhenNotSet)
{
    App::SetFileService(nullptr);
    ui::DependencyService::Unregister<IFileService>();
    EXPECT_EQ(App::FileService(), nullptr);
    auto service = std::make_shared<test::FakeFileService>();
    ui::DependencyService::Register<IFileService>(service);
    EXPECT_EQ(App::FileService(), service);
    // The registration and the application's file service are static state, so both are cleared
    // for the tests that follow.
    ui::DependencyService::Unregister<IFileService>();
    App::SetFileService(nullptr);
}

TEST_F(SharedState, ConfigIsACopy)
{
    AppConfig config;
    config.Value3 = QStringLiteral("three");
    App::SetConfig(config);
    // Changes the local record after it was handed over; the stored one must still say "three".
    config.Value3 = QStringLiteral("changed");
    EXPECT_EQ(App::Config().Value3, QStringLiteral("three"));
    EXPECT_TRUE(App::Config().Value1.isNull());
}

// Code below the shell sets the shared texts through AppState and reaches the
// application's operations through the navigator; both land on the root page
// and on the host.
TEST_F(SharedState, StateSettersAndTheNavigatorReachTheRootPageAndTheHost)
{
    RecordingPage* root = InstallRecordingRoot();
    AppState::SetHeaderText(QStringLiteral("Team B"));
    AppState::SetSignInText(QStringLiteral("token"));
    AppState::Navigator().RefreshRootPage();
    AppState::Navigator().ShowRootPage(true);
    // The list follows the order of the calls above: the header text, the sign-in text with its
    // hidden back button, the refresh, and last ShowRootPage(true), which accounts for the two
    // final entries.
    EXPECT_EQ(root->calls, (QStringList{"SetHeaderText(Team B)", "SetBackButtonVisible(0)", "RefreshDocumentList",
                                        "SetBackButtonVisible(1)",
                                        QStringLiteral("ShowDocuments(token,%1,1)").arg(App::InitialAccountText)}));
    EXPECT_THROW(AppState::Navigator().ReturnToCaller(), Error); // no host

    // Counts the returns to the caller and ignores the other requests.
    struct CountingHost : IPlatformHost
    {
        void ReturnToCaller() override { ++returns; }
        QCoro::Task<void> ConfigureMessagingAsync(QString, QString, QString, QString) override { co_return; }
        void ShowNotice(const QString&) override {}
        int returns = 0;
    } host;
    // The old application object goes before the new one is made. In between, the navigator throws
    // and the hooks are null, which shows that both belong to a living application object.
    app.reset();
    EXPECT_THROW(AppState::Navigator(), Error);
    EXPECT_EQ(AppState::Hooks(), nullptr);
    app = std::make_unique<App>(&host, &logger, nullptr);
    AppState::Navigator().ReturnToCaller();
    EXPECT_EQ(host.returns, 1);
}

// The sign-in text is stored even when the root page cannot follow; the
// failure is logged and goes no further.
TEST_F(SharedState, AFailingSignInHookIsLoggedAndTheTextKept)
{
    // Throws for the sign-in text only, so the logged failure can come from no other setter.
    struct FailingHooks : IAppStateHooks
    {
        void SignInTextSet(const QString&) override { throw Error(QStringLiteral("the page is gone")); }
        void AccountTextSet(const QString&) override {}
        void HeaderTextSet(const QString&) override {}
    } failing;
    // Remembers the application's own hooks, which are put back right after the call because the
    // failing ones are local to this test.
    IAppStateHooks* shell = AppState::Hooks();
    AppState::SetHooks(&failing);
    EXPECT_NO_THROW(AppState::SetSignInText(QStringLiteral("token")));
    AppState::SetHooks(shell);
    EXPECT_EQ(AppState::SignInText(), QStringLiteral("token"));
    EXPECT_TRUE(logger.Contains(QStringLiteral("the page is gone")));
}

} // namespace
