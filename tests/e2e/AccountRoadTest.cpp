// The account road: a person signs in on the root page's account view, the
// documents of the account show, and a document's action hands its request
// to the root page, which takes the signing road; signed in, the road ends
// on the documents instead of going back to a caller.
#include "EndToEndTest.h"

#include "app/pages/account/AccountView.h"
#include "app/pages/lists/DocumentListView.h"
#include "app/pages/requests/DocumentPage.h"
#include "app/services/RestServiceClient.h"
#include "app/shell/App.h"
#include "platform/ui/ListView.h"
#include "deployment/CommandTexts.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace penmark::test {
namespace {

namespace cmd = deployment::command;
using Cmd = peer::CommandService;

const QString accountPassword = QStringLiteral("account-pass-9931");
const QString session = QStringLiteral("e2e-session-text-77");

class AccountRoad : public EndToEndTest
{
};

// The action button of the first document the list shows (rows or tiles);
// null until one shows and no command of the list runs.
QPushButton* firstDocumentAction(DocumentListView* list)
{
    for (ui::ListView* documents : {list->RowList, list->TileList}) {
        if (!documents || !documents->isVisibleTo(list) || documents->Cells().isEmpty())
            continue;
        for (QPushButton* button : documents->CellAt(0)->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Open") && button->isEnabled())
                return button;
        }
    }
    return nullptr;
}

TEST_F(AccountRoad, ADocumentsActionAfterTheSignInTakesTheSigningRoad)
{
    const QJsonObject account{{QStringLiteral("Member01"), QStringLiteral("acc-1")},
                              {QStringLiteral("Member02"), Configuration()},
                              {QStringLiteral("Member03"), QStringLiteral("Account one")}};
    const QJsonObject document{{QStringLiteral("Member01"), 7},
                               {QStringLiteral("Member02"), 70},
                               {QStringLiteral("State"), QStringLiteral("Open")},
                               {QStringLiteral("Member18"), QStringLiteral("lease.pdf")},
                               {QStringLiteral("Member14"), QStringLiteral("Landlord Ltd")},
                               {QStringLiteral("Member19"), QStringLiteral("Ref")},
                               {QStringLiteral("Member20"), QStringLiteral("Open")}};
    SigningRequest request;
    request.Session = session;
    const QString link = SigningLink(request);
    KeepSecret(link.mid(link.indexOf(u':') + 1));
    commands.Script(cmd::SignIn, {Cmd::Data(QJsonArray{account})});
    commands.Script(cmd::AccountSignIn, {Cmd::Data(QJsonObject{{QStringLiteral("Text1"), session}})});
    commands.Script(cmd::CountDocuments, {Cmd::Data(QStringLiteral("1"))});
    commands.Script(cmd::QueryDocuments, {Cmd::Data(QJsonArray{document})});
    commands.Script(cmd::ItemRequest, {Cmd::Data(link.mid(link.indexOf(u':') + 1))});
    ServeJob(JobXml(1));
    // The command service of the installation, before any account names one.
    App::RestClient()->SetBaseAddress(Peer().Address(QLatin1String(CommandBasePath)).toString());

    AccountView* view = Root()->AccountPanel;
    KeepSecret(accountPassword);
    view->UserNameEntry->setText(QStringLiteral("ann"));
    view->PasswordEntry->setText(accountPassword);
    view->findChild<QPushButton*>(QStringLiteral("SignInButton"))->click();
    ASSERT_TRUE(WaitUntil([] { return App::SignInText() == session; }, 20000)) << qPrintable(AlertTexts().join(u'\n'));
    EXPECT_EQ(App::AccountText(), QStringLiteral("acc-1"));

    QPushButton* action = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (action = firstDocumentAction(Root()->DocumentListPanel)) != nullptr; }, 20000))
        << qPrintable(AlertTexts().join(u'\n'));
    action->click();

    SigningPageBase* page = WaitForSigningPage();
    ASSERT_NE(page, nullptr) << qPrintable(AlertTexts().join(u'\n'));
    SignItem(page);
    ASSERT_EQ(Submissions().size(), 1) << qPrintable(AlertTexts().join(u'\n'));
    ExpectReadableSubmission(Submissions().first());
    EXPECT_TRUE(WaitUntil([this] { return Application().MainPage() == Root(); }, 20000));
    EXPECT_TRUE(OpenedLinks().isEmpty());
}

} // namespace
} // namespace penmark::test
