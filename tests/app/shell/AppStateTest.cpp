// The shared state of the application object and what its setters do.
#include "ShellFixture.h"

#include "app/services/FakeFileService.h"
#include "app/services/RestServiceClient.h"
#include "app/services/ServerConfiguration.h"
#include "deployment/ServerConfigTexts.h"
#include "deployment/ShellTexts.h"
#include "platform/ui/DependencyService.h"
#include "support/RunTask.h"

#include <QLabel>

using namespace penmark;
using penmark::test::RecordingPage;
using penmark::test::ShellTest;

namespace {

using AppState = ShellTest;

TEST_F(AppState, EveryReadAndWriteOfIsBusyIsLogged)
{
    App::SetIsBusy(true);
    EXPECT_TRUE(App::IsBusy());
    App::SetIsBusy(false);
    EXPECT_FALSE(App::IsBusy());
    EXPECT_EQ(logger.lines, (QStringList{"Busy set: on", "Busy read: on", "Busy set: off", "Busy read: off"}));
}

TEST_F(AppState, IsBusyWithoutLoggerLogsNothingAndWorks)
{
    App::SetLogger(nullptr);
    App::SetIsBusy(true);
    EXPECT_TRUE(App::IsBusy());
    App::SetLogger(&logger);
    EXPECT_TRUE(logger.lines.isEmpty());
}

TEST_F(AppState, SignInTextDrivesTheSessionView)
{
    RecordingPage* root = InstallRecordingRoot();
    App::SetSignInText(QStringLiteral("token"));
    EXPECT_EQ(root->calls, QStringList{"UpdateSessionView(0)"});

    // Null: the signed-out view at once, the session view later on the main thread.
    root->calls.clear();
    App::SetSignInText(QString());
    EXPECT_EQ(root->calls, QStringList{"ShowSignedOutView"});
    EXPECT_TRUE(test::WaitUntil([&] { return root->calls.size() == 2; }));
    EXPECT_EQ(root->calls, (QStringList{"ShowSignedOutView", "UpdateSessionView(0)"}));
}

TEST_F(AppState, AccountTextUpdatesTheAccountViewAndReloadsDocumentsWhenSignedIn)
{
    RecordingPage* root = InstallRecordingRoot();
    App::SetAccountText(App::InitialAccountText);
    EXPECT_TRUE(root->calls.isEmpty());

    App::SetAccountText(QStringLiteral("team"));
    EXPECT_EQ(root->calls, QStringList{"UpdateAccountView(0)"});

    App::SetSignInText(QStringLiteral("token"));
    root->calls.clear();
    App::SetAccountText(App::InitialAccountText);
    EXPECT_EQ(root->calls, QStringList{QStringLiteral("ShowDocuments(token,%1,0)").arg(App::InitialAccountText)});
    EXPECT_EQ(App::AccountText(), App::InitialAccountText);
}

TEST_F(AppState, HeaderTextSetsTheRootPageHeader)
{
    App::SetHeaderText(QStringLiteral("Team A"));
    EXPECT_EQ(App::RootPage()->HeaderLabel()->text(), DocumentPage::HeaderPrefix + QStringLiteral("Team A"));
    EXPECT_EQ(App::RootPage()->HeaderLabel()->textFormat(), Qt::PlainText);

    RecordingPage* root = InstallRecordingRoot();
    App::RefreshRootPage();
    EXPECT_EQ(root->calls, QStringList{"Refresh"});
}

QString configText(const QString& address, const QString& option)
{
    return QStringLiteral("<ServerConfiguration><Server Name=\"s\">"
                          "<Option Key=\"%1\">%2</Option><Option Key=\"%3\">%4</Option>"
                          "</Server></ServerConfiguration>")
        .arg(deployment::serverconfig::CommandAddress, address, deployment::serverconfig::CommandOption, option);
}

TEST_F(AppState, ServerConfigurationKeepsTheCommandClientInStep)
{
    App::SetServerConfiguration(std::make_shared<ServerConfiguration>(
        configText(QStringLiteral("https://commands.example/"), QStringLiteral("second"))));
    EXPECT_EQ(App::RestClient()->BaseAddress(), QStringLiteral("https://commands.example/"));
    EXPECT_EQ(App::RestClient()->OptionText(), QStringLiteral("second"));
    EXPECT_EQ(App::ServerConfiguration()->At(0).Name(), QStringLiteral("s"));
}

TEST_F(AppState, AConfigurationWithoutServersIsReplacedOnRead)
{
    App::RestClient()->SetBaseAddress(QStringLiteral("https://old.example/"));
    App::SetServerConfiguration(std::make_shared<ServerConfiguration>(QStringLiteral("")));
    const auto current = App::ServerConfiguration();
    ASSERT_GT(current->Count(), 0);
    EXPECT_EQ(current->Text(), ServerConfiguration(std::nullopt).Text());
    // The default has no command options: the client is back at its defaults.
    EXPECT_EQ(App::RestClient()->BaseAddress(), QString(deployment::DefaultCommandAddress));
}

TEST_F(AppState, FileServiceIsLookedUpWhenNotSet)
{
    App::SetFileService(nullptr);
    ui::DependencyService::Unregister<IFileService>();
    EXPECT_EQ(App::FileService(), nullptr);
    auto service = std::make_shared<test::FakeFileService>();
    ui::DependencyService::Register<IFileService>(service);
    EXPECT_EQ(App::FileService(), service);
    ui::DependencyService::Unregister<IFileService>();
    App::SetFileService(nullptr);
}

TEST_F(AppState, ConfigIsACopy)
{
    AppConfig config;
    config.Value3 = QStringLiteral("three");
    App::SetConfig(config);
    config.Value3 = QStringLiteral("changed");
    EXPECT_EQ(App::Config().Value3, QStringLiteral("three"));
    EXPECT_TRUE(App::Config().Value1.isNull());
}

} // namespace
