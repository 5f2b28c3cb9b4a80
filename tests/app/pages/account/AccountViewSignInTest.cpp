/*
 * Covers the way from a user name and password to a session. A press sends SignIn, which answers
 * with the person's accounts; a single account goes straight on to AccountSignIn, while several
 * show a chooser and need a second press. Success sets the session, account and header texts on
 * App, sets up the command client from the account's configuration and hides the view; a refused
 * or empty session leaves the account as it was. Further tests cover the root page's header, the
 * fetching of the request text and presses made while a command runs.
 */
#include "app/pages/account/AccountPeerTest.h"

#include "app/foundation/ServerConfiguration.h"
#include "app/pages/lists/DocumentListView.h"
#include "platform/ui/ListView.h"
#include "platform/ui/NavigationPage.h"

#include <QPushButton>
#include <QTest>

#include <functional>

namespace penmark::test {
namespace {

using Cmd = peer::CommandService;

// Adds nothing to its base; it gives these tests a suite name of their own.
class AccountViewSignInTest : public AccountPeerTest
{
};

TEST_F(AccountViewSignInTest, StartsWithTheSignInSectionAlone)
{
    EXPECT_FALSE(view->SignInSection->isHidden());
    EXPECT_TRUE(view->AccountChooserPanel->isHidden());
    for (QWidget* hidden : {view->RegistrationSection, view->ThirdSection, view->FourthSection})
        EXPECT_TRUE(hidden->isHidden()) << qPrintable(hidden->objectName());
    // The option entry follows its toggle: closed while it is off, open once it is on.
    EXPECT_FALSE(view->RegOptionEntry->isEnabled());
    view->RegOptionToggle->setChecked(true);
    EXPECT_TRUE(view->RegOptionEntry->isEnabled());
}

TEST_F(AccountViewSignInTest, EmptyEntriesSendAndShowNothing)
{
    // Each entry is missing in turn, first the user name and then the password; either one is
    // enough to stop the press before a command is sent.
    for (const auto& [user, password] : {std::pair{QString(), QStringLiteral("pw")}, {QStringLiteral("ann"), QString()}}) {
        SignInWith(user, password);
        EXPECT_TRUE(Requests().isEmpty());
        EXPECT_TRUE(presenter->Alerts().isEmpty());
    }
}

TEST_F(AccountViewSignInTest, OneAccountSignsInAtOnceAndMakesItTheApplicationsAccount)
{
    commands.Script(QStringLiteral("SignIn"), {Cmd::Data(Accounts({QStringLiteral("acc-1")}))});
    commands.Script(QStringLiteral("AccountSignIn"), {Session(QStringLiteral("token-1"))});

    SignInWith(QStringLiteral("ann"), QStringLiteral("secret"));

    EXPECT_EQ(Commands(), (QStringList{QStringLiteral("SignIn"), QStringLiteral("AccountSignIn")}));
    // Command 0 asks for the accounts and command 1 opens the session, so the chosen account's id
    // is looked for in the second record.
    EXPECT_EQ(CommandData(1).value(QStringLiteral("Member01")).toString(), QStringLiteral("acc-1"));
    EXPECT_EQ(App::SignInText(), QStringLiteral("token-1"));
    EXPECT_EQ(App::AccountText(), QStringLiteral("acc-1"));
    // The header text is the account's whole configuration, the Member02 of its record.
    EXPECT_EQ(App::HeaderText(), Configuration(QStringLiteral("acc-1")));
    // The option comes from the account's configuration, which shows that the client was set up
    // anew from it and no longer runs on what SetUp gave it.
    EXPECT_EQ(App::RestClient()->OptionText(), QStringLiteral("option-acc-1"));
    EXPECT_TRUE(view->isHidden());
    EXPECT_TRUE(view->SignInSection->isHidden());
    EXPECT_TRUE(view->AccountChooserPanel->isHidden());
    EXPECT_TRUE(presenter->Alerts().isEmpty());
}

TEST_F(AccountViewSignInTest, EnterInThePasswordSignsInAsTheButtonDoes)
{
    commands.Script(QStringLiteral("SignIn"), {Cmd::Data(Accounts({QStringLiteral("acc-1")}))});
    commands.Script(QStringLiteral("AccountSignIn"), {Session(QStringLiteral("token-1"))});
    view->UserNameEntry->setText(QStringLiteral("ann"));
    view->PasswordEntry->setText(QStringLiteral("secret"));

    // The key press starts the sign-in without handing back a task, so the test waits for the
    // token; should it not come, the alert texts are printed to show why.
    QTest::keyClick(view->PasswordEntry, Qt::Key_Return);

    ASSERT_TRUE(WaitUntil([] { return App::SignInText() == QStringLiteral("token-1"); }))
        << qPrintable(presenter->Texts().join(u'\n'));
    EXPECT_EQ(Commands(), (QStringList{QStringLiteral("SignIn"), QStringLiteral("AccountSignIn")}));
}

// An account whose server configuration lacks what the command client
// needs still signs in; the alert says what is missing in the account's
// settings and what that means, not only the raw lookup failure.
TEST_F(AccountViewSignInTest, AnAccountWithIncompleteSettingsSignsInAndSaysWhatIsMissing)
{
    QJsonObject account = Account(QStringLiteral("acc-1"));
    // insert() replaces the full configuration that Account() put there. The server element left
    // has no options, so address and option text are both missing.
    account.insert(QStringLiteral("Member02"),
                   QStringLiteral("<ServerConfiguration><Server Name=\"acc-1\"/></ServerConfiguration>"));
    commands.Script(QStringLiteral("SignIn"), {Cmd::Data(QJsonArray{account})});
    commands.Script(QStringLiteral("AccountSignIn"), {Session(QStringLiteral("token-1"))});

    SignInWith(QStringLiteral("ann"), QStringLiteral("secret"));

    EXPECT_EQ(App::SignInText(), QStringLiteral("token-1"));
    ASSERT_EQ(presenter->Alerts().size(), 1);
    EXPECT_EQ(presenter->Alerts().first().Request.Title, AccountView::IncompleteAccountTitle);
    const QString message = presenter->Alerts().first().Request.Message;
    // Either key will do, since both are missing and the order in which they are looked up is not
    // part of the rule.
    EXPECT_TRUE(message.contains(QStringLiteral("CommandAddress")) || message.contains(QStringLiteral("CommandOption")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(AccountView::IncompleteAccountAdvice)) << message.toStdString();
}

// With several accounts the first press ends at the chooser, with the first account selected and
// nobody signed in. The second press asks for the accounts again, finds the same ones and opens a
// session for the selected account, which makes three commands in all.
TEST_F(AccountViewSignInTest, SeveralAccountsShowTheChooserFirstAndTheSecondPressSignsInToTheSelectedOne)
{
    commands.Script(QStringLiteral("SignIn"), {Cmd::Data(Accounts({"acc-1", "acc-2", "acc-3"}))});
    commands.Script(QStringLiteral("AccountSignIn"), {Session(QStringLiteral("token-2"))});
    // A session left from earlier does not sign the first press in.
    App::SetSignInText(QStringLiteral("left-over"));

    SignInWith(QStringLiteral("ann"), QStringLiteral("secret"));
    EXPECT_EQ(Commands(), QStringList{QStringLiteral("SignIn")});
    EXPECT_FALSE(view->AccountChooserPanel->isHidden());
    EXPECT_EQ(view->AccountList->Cells().size(), 3);
    // The first account is selected from the start, so a second press has an account to use even
    // if nothing was picked.
    EXPECT_EQ(view->AccountList->SelectedItem(), view->AccountList->ItemsSource()->ItemAt(0));
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(App::AccountText(), App::InitialAccountText);

    view->AccountList->SetSelectedItem(view->AccountList->ItemsSource()->ItemAt(1));
    SignInWith(QStringLiteral("ann"), QStringLiteral("secret"));
    ASSERT_EQ(Commands().size(), 3);
    // Index 2 is the AccountSignIn that follows the repeated SignIn; it must name the account
    // picked in the list, not the first one.
    EXPECT_EQ(CommandData(2).value(QStringLiteral("Member01")).toString(), QStringLiteral("acc-2"));
    EXPECT_EQ(App::SignInText(), QStringLiteral("token-2"));
    EXPECT_EQ(App::AccountText(), QStringLiteral("acc-2"));
    EXPECT_EQ(App::HeaderText(), Configuration(QStringLiteral("acc-2")));
    EXPECT_TRUE(view->isHidden());
}

TEST_F(AccountViewSignInTest, OtherAccountsReplaceTheChooserBeforeAnyIsUsed)
{
    commands.Script(QStringLiteral("SignIn"),
                    {Cmd::Data(Accounts({"acc-1", "acc-2"})), Cmd::Data(Accounts({"bob-1", "bob-2"}))});
    SignInWith(QStringLiteral("ann"), QStringLiteral("secret"));
    // The second of Ann's accounts is selected, so that a selection carried over by position would
    // show up as "bob-2" below.
    view->AccountList->SetSelectedItem(view->AccountList->ItemsSource()->ItemAt(1));

    // Another person's credentials: their own accounts, nobody signed in yet.
    SignInWith(QStringLiteral("bob"), QStringLiteral("other"));
    // Two SignIn commands and no AccountSignIn: a different list of accounts makes the second
    // press count as a first one, so Bob gets to choose before a session is opened.
    EXPECT_EQ(Commands(), (QStringList{QStringLiteral("SignIn"), QStringLiteral("SignIn")}));
    EXPECT_EQ(view->AccountList->SelectedItem(), view->AccountList->ItemsSource()->ItemAt(0));
    EXPECT_FALSE(view->isHidden());
}

TEST_F(AccountViewSignInTest, ARefusedAccountSignInIsShownAndChangesNothing)
{
    commands.Script(QStringLiteral("SignIn"), {Cmd::Data(Accounts({QStringLiteral("acc-1")}))});
    commands.Script(QStringLiteral("AccountSignIn"), {Cmd::ErrorText(QStringLiteral("Account locked"))});

    SignInWith(QStringLiteral("ann"), QStringLiteral("secret"));

    ASSERT_TRUE(WaitUntil([&] { return !presenter->Alerts().isEmpty(); }));
    // Texts() joins title and message with a bar, and the message is the server's own text,
    // unchanged.
    EXPECT_EQ(presenter->Texts().first(), AccountView::NoticeTitle + QStringLiteral("|Account locked"));
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(App::AccountText(), App::InitialAccountText);
}

TEST_F(AccountViewSignInTest, AnEmptySessionShowsTheSignInAgainWithoutAnAlert)
{
    commands.Script(QStringLiteral("SignIn"), {Cmd::Data(Accounts({QStringLiteral("acc-1")}))});
    // The command succeeds but its token is empty. That is not reported as a failure: no alert
    // appears, and the view stays open for another try.
    commands.Script(QStringLiteral("AccountSignIn"), {Session(QStringLiteral(""))});

    SignInWith(QStringLiteral("ann"), QStringLiteral("secret"));

    EXPECT_FALSE(view->isHidden());
    EXPECT_FALSE(view->SignInSection->isHidden());
    EXPECT_EQ(App::AccountText(), App::InitialAccountText);
    EXPECT_TRUE(presenter->Alerts().isEmpty());
}

TEST_F(AccountViewSignInTest, NoAccountIsShownWithItsMessage)
{
    // An empty list is a valid answer, so the message comes from the view and not from the peer.
    commands.Script(QStringLiteral("SignIn"), {Cmd::Data(QJsonArray())});
    SignInWith(QStringLiteral("ann"), QStringLiteral("secret"));
    ASSERT_TRUE(WaitUntil([&] { return !presenter->Alerts().isEmpty(); }));
    EXPECT_EQ(presenter->Texts().first(), AccountView::NoticeTitle + QLatin1Char('|') + AccountView::NoAccountMessage);
}

TEST_F(AccountViewSignInTest, TheRequestTextIsFetchedOnlyWithoutTheRequestEndpoint)
{
    for (const bool endpoint : {true, false}) {
        SetUseRequestEndpoint(endpoint);
        // Without this, the second round would still see the commands of the first, and a fetch
        // could be credited to the wrong setting.
        Peer().ClearRequests();
        // The sign-in of the round before has hidden the view, so it is shown again for the
        // isHidden() check to mean something.
        view->show();
        commands.Script(QStringLiteral("SignIn"), {Cmd::Data(Accounts({QStringLiteral("acc-1")}))});
        commands.Script(QStringLiteral("AccountSignIn"), {Session(QStringLiteral("token-1"))});
        commands.Script(QStringLiteral("FetchRequestText"), {Cmd::Data(QStringLiteral(""))});

        SignInWith(QStringLiteral("ann"), QStringLiteral("secret"));

        EXPECT_EQ(Commands().contains(QStringLiteral("FetchRequestText")), !endpoint);
        EXPECT_TRUE(view->isHidden());
        // An empty request text is not handed to the root page.
        EXPECT_TRUE(root->RequestText().isNull());
    }
}

// However a person comes to a session for an account, the root page's
// header is the same: New request and Documents (and no Back, as nobody
// waits to be returned to). The document list's road sets the account and
// then the session; the sign-in view and the registration's servers set
// the session and then the account.
TEST_F(AccountViewSignInTest, EveryRoadToASessionShowsTheSameHeader)
{
    // One way to a session. Whatever it does, it has to end with the session "token-1" for the
    // account "acc-1", as the loop below checks both before it looks at the header.
    struct Road
    {
        const char* name;
        std::function<void()> signIn;
    };
    const QList<Road> roads = {
        {"the document list's request",
         [] {
             App::SetAccountText(QStringLiteral("acc-1"));
             App::SetSignInText(QStringLiteral("token-1"));
             // Back from the list page it opens.
             App::ShowRootPage(false);
         }},
        {"the sign-in view",
         [this] {
             commands.Script(QStringLiteral("SignIn"), {Cmd::Data(Accounts({QStringLiteral("acc-1")}))});
             commands.Script(QStringLiteral("AccountSignIn"), {Session(QStringLiteral("token-1"))});
             SignInWith(QStringLiteral("ann"), QStringLiteral("secret"));
         }},
        {"the registration's servers",
         [this] {
             commands.Script(QStringLiteral("AccountSignIn"), {Session(QStringLiteral("token-1"))});
             // The list is set directly, as a registration would have left it, so no Register
             // command is needed. The blank message marks the server as one to sign in to.
             AccountView::SetServerList(QList<RegistrationResult>{{QStringLiteral("acc-1"), QStringLiteral("First"),
                                                                  QStringLiteral("")}});
             // No registration form was filled on this road, so the credentials for the server
             // sign-in are put into its entries by hand.
             view->RegUserNameEntry->setText(QStringLiteral("ann"));
             view->RegPasswordEntry->setText(QStringLiteral("secret"));
             view->SetServiceCheck([]() -> QCoro::Task<bool> { co_return true; });
             RunTask(view->TryServerListAsync());
         }},
        // Last: the request view stays the page's for good.
        {"back from another page after a request",
         [this] {
             App::SetAccountText(QStringLiteral("acc-1"));
             App::SetSignInText(QStringLiteral("token-1"));
             root->SetRequestText(QStringLiteral(""));
             root->SetInteractiveMode(false);
             // A failed ASSERT leaves just this lambda; the loop's own checks still run after it.
             ASSERT_TRUE(root->NewRequestButton->isHidden());
             // Another page takes the root page's place, and ShowRootPage has to bring it back.
             // The root page must outlive being replaced, since the loop goes on checking it.
             app->SetMainPage(new ui::NavigationPage(new ui::ContentPage));
             App::ShowRootPage(false);
         }},
    };
    app->Window()->show();
    // The count at rest is taken before the first road, and later waits compare with it instead of
    // assuming zero.
    const int idle = root->RunningWorkflows();
    for (const Road& road : roads) {
        // Signed out: the sign-in view, with neither button.
        App::SetAccountText(App::InitialAccountText);
        App::SetSignInText(QString());
        // The document load of the road before runs in the background. Waiting for the count to
        // return to rest keeps its late end from changing the panels while the next road is
        // checked.
        ASSERT_TRUE(WaitUntil([&] { return !root->InfoPanel->isHidden() && root->RunningWorkflows() == idle; }));
        ASSERT_FALSE(root->AccountPanel->isHidden());
        // A successful sign-in hides this section, so it is shown again for the next road.
        view->SignInSection->show();
        ASSERT_TRUE(root->NewRequestButton->isHidden()) << road.name;

        road.signIn();
        ASSERT_EQ(App::SignInText(), QStringLiteral("token-1")) << road.name;
        ASSERT_EQ(App::AccountText(), QStringLiteral("acc-1")) << road.name;
        // From here on the checks are EXPECTs, so a road with a wrong header is reported by name
        // and the remaining ones still run.
        EXPECT_FALSE(root->NewRequestButton->isHidden()) << road.name;
        EXPECT_FALSE(root->DocumentsButton->isHidden()) << road.name;
        EXPECT_TRUE(root->BackButton->isHidden()) << road.name;
        EXPECT_TRUE(root->ActionButtonsVisible()) << road.name;
        // The documents the session shows are asked for and counted.
        EXPECT_TRUE(WaitUntil([&] { return root->RunningWorkflows() == idle; })) << road.name;
        EXPECT_FALSE(root->DocumentListPanel->isHidden()) << road.name;
    }
}

TEST_F(AccountViewSignInTest, TheButtonsAreOffWhileACommandRunsAndASecondPressDoesNothing)
{
    commands.Script(QStringLiteral("SignIn"), {Cmd::Data(Accounts({QStringLiteral("acc-1")}))});
    commands.Script(QStringLiteral("AccountSignIn"), {Session(QStringLiteral("token-1"))});
    view->UserNameEntry->setText(QStringLiteral("ann"));
    view->PasswordEntry->setText(QStringLiteral("secret"));
    auto* signIn = view->findChild<QPushButton*>(QStringLiteral("SignInButton"));

    // click() returns once the sign-in first waits for the peer, so the working state can be seen
    // here before the event loop delivers an answer.
    signIn->click();
    EXPECT_TRUE(view->IsWorking());
    EXPECT_FALSE(signIn->isEnabled());
    // The handler is called directly because a disabled button ignores click(); this shows that
    // the view itself turns the second press away.
    view->OnSignInClicked();
    ASSERT_TRUE(WaitUntil([&] { return !view->IsWorking(); }));

    // One SignIn and one AccountSignIn: the second press added no command of its own.
    EXPECT_EQ(Commands(), (QStringList{QStringLiteral("SignIn"), QStringLiteral("AccountSignIn")}));
    EXPECT_TRUE(signIn->isEnabled());
}

} // namespace
} // namespace penmark::test
