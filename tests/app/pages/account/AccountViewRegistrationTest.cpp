/*
 * Follows a registration from the filled form to what its answer leads to: a notice, the
 * registered form, or a sign-in against the servers the answer lists. Tests script the Register
 * answer as a JSON text of records, run RegisterAsync and then look at the alerts, the commands
 * the peer received and the state shared by App and AccountView. The records' messages choose the
 * path: a text is shown as a notice, while a list with nothing but blank messages makes the view
 * try the servers in turn.
 */
#include "app/pages/account/AccountPeerTest.h"

#include "deployment/AccountTexts.h"
#include "deployment/ServerConfigTexts.h"

#include <QTimer>

namespace penmark::test {
namespace {

using Cmd = peer::CommandService;

// The message is a QJsonValue so that a test can send null as well as a text; the view treats null
// and an empty text alike as blank.
QJsonObject Record(const QString& id, const QString& title, const QJsonValue& message)
{
    return {{QStringLiteral("AccountId"), id}, {QStringLiteral("Title"), title}, {QStringLiteral("Message"), message}};
}

// The Register answer carries its list as a text, not as a JSON array, so the records are
// serialised before they go into Data.
QString Json(const QJsonArray& records)
{
    return QString::fromUtf8(QJsonDocument(records).toJson(QJsonDocument::Compact));
}

class AccountViewRegistrationTest : public AccountPeerTest
{
protected:
    // Opens the registration section first, then fills it. The two passwords match by default, so
    // a test that gives none gets past the mismatch check and reaches the peer.
    void FillRegistration(const QString& password = QStringLiteral("Secret-1"),
                          const QString& confirmation = QStringLiteral("Secret-1"))
    {
        view->OnShowRegistrationClicked();
        view->RegUserNameEntry->setText(QStringLiteral("newbie"));
        view->RegDetailEntry1->setText(QStringLiteral("Ann"));
        view->RegDetailEntry2->setText(QStringLiteral("Lee"));
        view->RegPasswordEntry->setText(password);
        view->RegPasswordConfirmEntry->setText(confirmation);
    }

    void Register() { RunTask(view->RegisterAsync()); }

    // The registered form keeps the section but hides the name, detail and password entries,
    // leaving the option switched on and open for input. isHidden() asks about the widget itself,
    // so the result does not depend on whether its parents are on screen.
    bool RegisteredFormShown() const
    {
        return !view->RegistrationSection->isHidden() && view->RegUserNameEntry->isHidden() &&
               view->RegPasswordEntry->isHidden() && view->RegPasswordConfirmEntry->isHidden() &&
               view->RegDetailEntry1->isHidden() && view->RegDetailEntry2->isHidden() &&
               view->RegOptionToggle->isChecked() && view->RegOptionEntry->isEnabled();
    }
};

TEST_F(AccountViewRegistrationTest, TheMismatchMessageHoldsNeitherPassword)
{
    // The two differ just in the case of the first letter, so the comparison has to be
    // case-sensitive to notice it.
    FillRegistration(QStringLiteral("Secret-1"), QStringLiteral("secret-1"));
    Register();

    ASSERT_EQ(presenter->Alerts().size(), 1);
    const QString message = presenter->Alerts().first().Request.Message;
    EXPECT_EQ(message, AccountView::PasswordMismatchMessage);
    // "ecret-1" is the part both passwords share, so one check covers the two of them.
    EXPECT_FALSE(message.contains(QStringLiteral("ecret-1")));
    EXPECT_TRUE(Requests().isEmpty());
}

TEST_F(AccountViewRegistrationTest, SendsTheDefaultConfigurationAndTheFormsTexts)
{
    commands.Script(QStringLiteral("Register"),
                    {Cmd::Data(Json({Record("acc-9", "Main", QStringLiteral("Account registered"))}))});
    FillRegistration();
    // The option entry is open for input while this toggle is on; its text is expected as the last
    // of the six, Text6.
    view->RegOptionToggle->setChecked(true);
    view->RegOptionEntry->setText(QStringLiteral("code-7"));
    Register();

    const QJsonObject data = CommandData(0);
    EXPECT_EQ(data.value(QStringLiteral("Text1")).toString(), QString(deployment::serverconfig::DefaultConfigurationText));
    const QStringList rest = {data.value(QStringLiteral("Text2")).toString(), data.value(QStringLiteral("Text3")).toString(),
                              data.value(QStringLiteral("Text4")).toString(), data.value(QStringLiteral("Text5")).toString(),
                              data.value(QStringLiteral("Text6")).toString()};
    EXPECT_EQ(rest, (QStringList{"newbie", "Secret-1", "Ann", "Lee", "code-7"}));
}

// What each registration answer leads to: the notice shown (title|message,
// empty: none) and whether the registered form shows.
struct AnswerCase
{
    const char* name;
    QString answer;
    QString notice;
    bool registered;
};

TEST_F(AccountViewRegistrationTest, EachAnswerLeadsToItsNotice)
{
    const QString success = QStringLiteral("Account registered");
    const QString notice = AccountView::RegistrationNoticeTitle + QLatin1Char('|');
    // One record with the success text is enough for the registered form, even beside a blank one.
    // In that mixed case the notice lists the blank record's title "Mail" first, then "Main", each
    // with its link text, and ends with the success text. Other texts, an empty list and
    // unreadable or empty answers come under the plain notice title and leave the form as it was.
    const QList<AnswerCase> cases = {
        {"success", Json({Record("a", "Main", success)}), notice + success, true},
        {"success with a blank record",
         Json({Record("a", "Main", success), Record("b", "Mail", QJsonValue::Null)}),
         notice + QStringLiteral("Mail") + AccountView::NoticeLinkText1 + QStringLiteral("\nMain") +
             AccountView::NoticeLinkText2 + QLatin1Char('\n') + success,
         true},
        {"a message", Json({Record("a", "Main", QStringLiteral("User name taken"))}),
         AccountView::NoticeTitle + QStringLiteral("|User name taken"), false},
        {"an empty list", QStringLiteral("[]"),
         AccountView::NoticeTitle + QLatin1Char('|') + AccountView::NoServerSessionMessage, false},
        {"not a list", QStringLiteral("{\"AccountId\": \"a\"}"),
         AccountView::NoticeTitle + QLatin1Char('|') + AccountView::UnreadableRegistrationAnswerMessage, false},
        {"no answer", QString(), AccountView::NoticeTitle + QLatin1Char('|') + AccountView::EmptyRegistrationAnswerMessage,
         false},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that succeeded leaves the registered marker behind, and with it the next
        // FillRegistration would open the registered form.
        AccountView::SetRegistrationState(QString());
        commands.Script(QStringLiteral("Register"), {Cmd::Data(c.answer)});
        FillRegistration();
        // Entries hidden by an earlier success are shown again and the toggle is switched off
        // below; otherwise a failing case could still look registered.
        for (QWidget* entry : view->RegistrationSection->findChildren<QLineEdit*>())
            entry->show();
        view->RegOptionToggle->setChecked(false);
        // The presenter keeps the alerts of earlier cases, so the wait below looks for one more
        // than before and the check reads the last text.
        const qsizetype before = presenter->Alerts().size();

        Register();

        ASSERT_TRUE(WaitUntil([&] { return presenter->Alerts().size() > before; }));
        EXPECT_EQ(presenter->Texts().last(), c.notice);
        EXPECT_EQ(RegisteredFormShown(), c.registered);
    }
}

TEST_F(AccountViewRegistrationTest, TheRegisteredFormIsSharedByANewView)
{
    commands.Script(QStringLiteral("Register"),
                    {Cmd::Data(Json({Record("acc-9", "Main", QStringLiteral("Account registered"))}))});
    FillRegistration();
    Register();
    ASSERT_EQ(AccountView::RegistrationState(), AccountView::RegisteredMarker);
    ASSERT_EQ(AccountView::ServerList()->size(), 1);

    // A second view that sent nothing itself: it can know of the registration just through the
    // state the class holds.
    AccountView other;
    other.OnShowRegistrationClicked();
    EXPECT_TRUE(other.SignInSection->isHidden());
    EXPECT_FALSE(other.RegistrationSection->isHidden());
    EXPECT_TRUE(other.RegUserNameEntry->isHidden());
    EXPECT_TRUE(other.RegOptionToggle->isChecked());
}

TEST_F(AccountViewRegistrationTest, TheNoticeHoldsTheHandlerAtMostItsWaitWhileTheApplicationRuns)
{
    presenter->SetHoldUnscripted(true);
    // The notice stays unanswered, so this wait is what ends the handler's pause. A 10 ms timer
    // could tick about 30 times in it; the test asks for more than zero, so a slow machine does
    // not fail it.
    AccountView::SetNoticeWait(std::chrono::milliseconds(300));
    commands.Script(QStringLiteral("Register"),
                    {Cmd::Data(Json({Record("acc-9", "Main", QStringLiteral("Account registered"))}))});
    FillRegistration();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);

    Register();

    // The handler went on while the notice is still open, and the event loop ran meanwhile.
    EXPECT_EQ(presenter->PendingCount(), 1);
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(RegisteredFormShown());
    EXPECT_TRUE(presenter->Answer(true));
}

TEST_F(AccountViewRegistrationTest, BlankRecordsSignInAgainstTheirServersSkippingAFailingOne)
{
    SetUseRequestEndpoint(true);
    commands.Script(QStringLiteral("Register"),
                    {Cmd::Data(Json({Record("srv-1", "First", QStringLiteral("")),
                                     Record("srv-2", "Second", QJsonValue::Null)}))});
    // The answers are used in order: srv-1 gets the error, srv-2 the token. A failure moves on to
    // the next server and raises no alert once a later one succeeds.
    commands.Script(QStringLiteral("AccountSignIn"),
                    {Cmd::ErrorText(QStringLiteral("Server busy")), Session(QStringLiteral("token-s2"))});
    commands.Script(QStringLiteral("FetchRequestText"), {Cmd::Data(QStringLiteral(""))});
    int checks = 0;
    // The device check answers no, and the request text is then fetched although the request
    // endpoint is switched on.
    view->SetServiceCheck([&checks]() -> QCoro::Task<bool> {
        ++checks;
        co_return false;
    });
    FillRegistration();
    Register();

    EXPECT_EQ(Commands(), (QStringList{"Register", "AccountSignIn", "AccountSignIn", "FetchRequestText"}));
    // Index 0 is Register and index 1 the refused sign-in, so index 2 is the attempt at the second
    // server.
    EXPECT_EQ(CommandData(2).value(QStringLiteral("Member01")).toString(), QStringLiteral("srv-2"));
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(App::SignInText(), QStringLiteral("token-s2"));
    EXPECT_EQ(App::AccountText(), QStringLiteral("srv-2"));
    // On this road the header is the record's title, whereas a sign-in from the account list puts
    // the account's configuration text there.
    EXPECT_EQ(App::HeaderText(), QStringLiteral("Second"));
    EXPECT_EQ(AccountView::RegistrationState(), QStringLiteral(""));
    // A device the service does not know goes back to the sign-in.
    EXPECT_FALSE(view->SignInSection->isHidden());
    EXPECT_TRUE(view->RegistrationSection->isHidden());
    EXPECT_TRUE(presenter->Alerts().isEmpty());
}

TEST_F(AccountViewRegistrationTest, WhenNoServerGivesASessionTheAlertNamesTheLastFailure)
{
    commands.Script(QStringLiteral("Register"), {Cmd::Data(Json({Record("srv-1", "First", QStringLiteral(""))}))});
    commands.Script(QStringLiteral("AccountSignIn"), {Cmd::ErrorText(QStringLiteral("Server busy"))});
    FillRegistration();
    Register();

    // The alert opens with the general message and also carries the server's own text, so the
    // person learns why the sign-in failed.
    ASSERT_TRUE(WaitUntil([&] { return !presenter->Alerts().isEmpty(); }));
    const QString message = presenter->Alerts().first().Request.Message;
    EXPECT_TRUE(message.startsWith(AccountView::NoServerSessionMessage)) << qPrintable(message);
    EXPECT_TRUE(message.contains(QStringLiteral("Server busy"))) << qPrintable(message);
    EXPECT_EQ(App::AccountText(), App::InitialAccountText);
}

TEST_F(AccountViewRegistrationTest, ConfirmedBackMovesTheCredentialsToTheSignIn)
{
    FillRegistration();
    // The yes to the confirmation is scripted before the click, as the question is answered as
    // soon as it is asked.
    presenter->Script({true});
    view->OnConfirmBackToSignInClicked();
    // The click handler returns without a task to run to its end, so the test waits for the
    // section it finally shows.
    ASSERT_TRUE(WaitUntil([&] { return !view->SignInSection->isHidden(); }));
    EXPECT_EQ(view->UserNameEntry->text(), QStringLiteral("newbie"));
    EXPECT_EQ(view->PasswordEntry->text(), QStringLiteral("Secret-1"));
    EXPECT_TRUE(view->RegistrationSection->isHidden());
    EXPECT_EQ(presenter->Texts().first(), AccountView::ConfirmTitle + QLatin1Char('|') + AccountView::ConfirmMessage);
}

} // namespace
} // namespace penmark::test
