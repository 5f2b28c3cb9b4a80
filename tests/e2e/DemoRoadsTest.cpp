// The demo's roads through the whole application: the demo's own services on
// the peer and the demo's own links, handed over as the demo hands them (by a
// second penmark that is not the calling application), walked as a person
// walks them. Every road ends on a page that leads on.
#include "EndToEndTest.h"

#include "app/crypto/OpensslTool.h"
#include "app/pages/account/AccountView.h"
#include "app/pages/account/LoginPage.h"
#include "app/pages/lists/DocumentListPage.h"
#include "app/pages/lists/DocumentListView.h"
#include "app/pages/requests/DocumentPage.h"
#include "app/pages/requests/RegistrationTexts.h"
#include "app/pages/requests/SigningRequestFormPage.h"
#include "app/shell/App.h"
#include "app/viewmodels/Connectivity.h"
#include "app/viewmodels/ViewModelB.h"
#include "deployment/CommandTexts.h"
#include "deployment/RequestEndpointTexts.h"
#include "deployment/ServiceOperationTexts.h"
#include "peer/DemoServices.h"
#include "platform/ui/ContentPage.h"
#include "platform/ui/ListView.h"
#include "platform/ui/NavigationPage.h"
#include "support/TempDataDir.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>

namespace penmark::test {
namespace {

// The demo hands its links over as an application that is not the caller.
const QString demoSource = QStringLiteral("com.example.demo");

class DemoRoads : public EndToEndTest
{
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        Connectivity::SetNetworkAccessOverride(4);
        demo = std::make_unique<peer::DemoServices>(folder.filePath(QStringLiteral("services")), Peer().BaseAddress());
        // The registration hands the device a certificate it can open without a password.
        const QString certificate = folder.filePath(QStringLiteral("device-certificate.p12"));
        RunOpenssl({"pkcs12", "-export", "-in", identity.CertPem(), "-inkey", identity.KeyPem(), "-out", certificate,
                    "-passout", "pass:"});
        demo->SetDeviceCertificateFile(certificate);
        demo->Apply(Peer());
    }

    void TearDown() override
    {
        // A road's last run (a document query after a sign-in or a Back)
        // may still wait for the peer: it ends before the pages go, or its
        // answer would reach a page of this test during the next one. The
        // root page holds one workflow of its own. A run held by a question
        // keeps its page past the guard; the pages then go as before.
        WaitUntil([&] {
            const auto pages = Application().Window()->findChildren<ui::ContentPage*>();
            return std::all_of(pages.begin(), pages.end(), [](const ui::ContentPage* page) {
                return page->RunningWorkflows() <= (page == App::RootPage() ? 1 : 0);
            });
        });
        Connectivity::SetNetworkAccessOverride(std::nullopt);
        EndToEndTest::TearDown();
    }

    // Hands the demo's link of that name over as the demo's open script does.
    void Open(const QString& name)
    {
        for (const peer::DemoLink& link : demo->Links()) {
            if (link.Name == name) {
                KeepSecret(link.Link.mid(link.Link.indexOf(u':') + 1));
                ASSERT_EQ(SendLink(link.Link, demoSource), 0) << qPrintable(name);
                return;
            }
        }
        FAIL() << "no demo link " << qPrintable(name);
    }

    template<class Page>
    Page* WaitForMain(int timeoutMs = 20000) const
    {
        Page* found = nullptr;
        WaitUntil(
            [&] {
                ui::ContentPage* main = Application().MainPage();
                if (auto* navigation = qobject_cast<ui::NavigationPage*>(main))
                    main = navigation->CurrentPage();
                found = qobject_cast<Page*>(main);
                return found != nullptr;
            },
            timeoutMs);
        return found;
    }

    // The calls of a service operation the peer received.
    int SoapCalls(const QString& operation) const
    {
        int calls = 0;
        for (const peer::PeerRequest& request : Requests())
            if (request.SoapAction().contains(operation))
                ++calls;
        return calls;
    }

    QStringList CommandsSent() const
    {
        QStringList names;
        for (const peer::PeerRequest& request : Requests())
            if (request.Path.endsWith(QLatin1String(deployment::command::CommandPath)))
                names.append(peer::CommandService::Command(request).value(QStringLiteral("Name")).toString());
        return names;
    }

    QTemporaryDir folder;
    TestIdentity identity;
    std::unique_ptr<peer::DemoServices> demo;
};

// documents: the list page; an entry is sent; Back shows the account's
// documents on the start page with New request, which opens the form with
// its tabs and its send button.
TEST_F(DemoRoads, TheDocumentListLeadsToTheStartPageAndTheRequestForm)
{
    Open(QStringLiteral("documents"));
    DocumentListPage* list = WaitForMain<DocumentListPage>();
    ASSERT_NE(list, nullptr) << qPrintable(AlertTexts().join(u'\n'));
    ASSERT_GT(list->ViewModel->Entries()->Count(), 0);
    ui::ListView* entries = list->LayoutMode() == 1 ? list->RowList : list->TileList;
    ASSERT_TRUE(WaitUntil([&] { return entries->CellAt(0) != nullptr; }));
    entries->CellAt(0)->findChild<QPushButton*>()->click();
    ASSERT_TRUE(WaitUntil([&] { return CommandsSent().contains(QString(deployment::command::SendEntry)); }));

    list->BackButton->click();
    ASSERT_TRUE(WaitUntil([&] { return Application().MainPage() == Root(); }));
    ASSERT_TRUE(WaitUntil([&] { return !Root()->DocumentListPanel->isHidden() && Root()->DocumentsButton->isEnabled(); }))
        << qPrintable(AlertTexts().join(u'\n'));
    EXPECT_TRUE(WaitUntil([&] { return CommandsSent().contains(QString(deployment::command::QueryDocuments)); }))
        << qPrintable(CommandsSent().join(u' '));
    // The documents' run ends before the test does, or its answer would
    // reach a list that is gone (the application holds its root page with
    // one workflow of its own).
    EXPECT_TRUE(WaitUntil([&] { return Root()->RunningWorkflows() <= 1; }));
    EXPECT_FALSE(Root()->NewRequestButton->isHidden());
    EXPECT_TRUE(Root()->BackButton->isHidden()) << "the demo is not the caller";

    Root()->NewRequestButton->click();
    auto* form = WaitForMain<SigningRequestFormPage>();
    ASSERT_NE(form, nullptr);
    for (QPushButton* button : {form->DocumentTabButton, form->DateTabButton, form->SignersTabButton,
                                form->ChooseDocumentButton, form->SendRequestButton}) {
        EXPECT_FALSE(button->isHidden()) << qPrintable(button->objectName());
    }
    EXPECT_TRUE(AlertTexts().isEmpty()) << qPrintable(AlertTexts().join(u'\n'));
}

// account: a list before anybody signed in; its entry says so, Back shows
// the sign-in, which refuses a wrong password with the service's reason and
// signs the demo user in to the demo account.
TEST_F(DemoRoads, TheAccountRoadSignsTheDemoUserIn)
{
    Open(QStringLiteral("account"));
    DocumentListPage* list = WaitForMain<DocumentListPage>();
    ASSERT_NE(list, nullptr) << qPrintable(AlertTexts().join(u'\n'));
    ui::ListView* entries = list->LayoutMode() == 1 ? list->RowList : list->TileList;
    ASSERT_TRUE(WaitUntil([&] { return entries->CellAt(0) != nullptr; }));
    entries->CellAt(0)->findChild<QPushButton*>()->click();
    ASSERT_TRUE(WaitUntil([&] { return !AlertTexts().isEmpty(); }));
    EXPECT_EQ(AlertTexts(), QStringList{DocumentListPage::FailedTitle + u'|' + DocumentListPage::SignedOutMessage});

    list->BackButton->click();
    ASSERT_TRUE(WaitUntil([&] { return Application().MainPage() == Root() && !Root()->AccountPanel->isHidden(); }));

    AccountView* view = Root()->AccountPanel;
    view->UserNameEntry->setText(QLatin1String(peer::DemoServices::UserName));
    view->PasswordEntry->setText(QStringLiteral("wrong"));
    view->findChild<QPushButton*>(QStringLiteral("SignInButton"))->click();
    ASSERT_TRUE(WaitUntil([&] { return AlertTexts().size() == 2; }));
    EXPECT_TRUE(AlertTexts().last().contains(QStringLiteral("not known to the service")));
    EXPECT_TRUE(App::SignInText().isEmpty());

    view->PasswordEntry->setText(QLatin1String(peer::DemoServices::Password));
    view->findChild<QPushButton*>(QStringLiteral("SignInButton"))->click();
    ASSERT_TRUE(WaitUntil([] { return App::SignInText() == QLatin1String(peer::DemoServices::SessionText); }))
        << qPrintable(AlertTexts().join(u'\n'));
    EXPECT_EQ(App::AccountText(), QLatin1String(peer::DemoServices::AccountIdentifier));
    EXPECT_TRUE(WaitUntil([&] { return !Root()->DocumentListPanel->isHidden(); }));
    EXPECT_EQ(AlertTexts().size(), 2) << qPrintable(AlertTexts().join(u'\n'));
}

// login: a wrong password brings the log-in page back with the user name
// and the word that the credentials were refused; the right one goes on to
// the signing page.
TEST_F(DemoRoads, TheLogInRoadSaysWhenTheCredentialsWereRefused)
{
    Open(QStringLiteral("login"));
    auto* login = WaitForMain<LoginPage>();
    ASSERT_NE(login, nullptr) << qPrintable(AlertTexts().join(u'\n'));
    login->LoginUserEntry->setText(QLatin1String(peer::DemoServices::UserName));
    login->LoginPasswordEntry->setText(QStringLiteral("wrong"));
    login->SaveButton->click();

    LoginPage* again = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (again = WaitForMain<LoginPage>(100)) != nullptr && again != login; }));
    EXPECT_EQ(again->LoginUserEntry->text(), QLatin1String(peer::DemoServices::UserName));
    EXPECT_TRUE(again->LoginMessageLabel->text().startsWith(LoginPageBase::RefusedCredentialsText));

    again->LoginPasswordEntry->setText(QLatin1String(peer::DemoServices::Password));
    again->SaveButton->click();
    EXPECT_NE(WaitForSigningPage(), nullptr) << qPrintable(AlertTexts().join(u'\n'));
    EXPECT_TRUE(AlertTexts().isEmpty()) << qPrintable(AlertTexts().join(u'\n'));
}

// register and status: the device registers with the demo's services and
// says so; the status check is reported to the request endpoint. The demo's
// opener is not the configured caller, so the return to it is refused: the
// error code follows the result and an alert says so.
TEST_F(DemoRoads, TheDeviceRegistersAndReportsItsStatus)
{
    Open(QStringLiteral("register"));
    ASSERT_TRUE(WaitUntil([&] { return !AlertTexts().isEmpty() && WaitUntilIdle(); }, 30000));
    EXPECT_TRUE(AlertTexts().first().startsWith(RegistrationTexts::DoneTitle + u'|'))
        << qPrintable(AlertTexts().join(u'\n'));
    EXPECT_EQ(SoapCalls(QStringLiteral("Service2Op03")), 1);

    Open(QStringLiteral("status"));
    ASSERT_TRUE(WaitUntil([&] { return AlertTexts().size() == 2 && WaitUntilIdle(); }, 30000))
        << qPrintable(AlertTexts().join(u'\n'));
    // The check goes by its name on the wire; it succeeds and is reported.
    EXPECT_EQ(SoapCalls(deployment::OperationName(QLatin1String("Service2Op05"))), 1);
    const QByteArray code(deployment::endpoint::CodeKey.data(), deployment::endpoint::CodeKey.size());
    EXPECT_EQ(EndpointCalls(code), (QStringList{QStringLiteral("0"), QStringLiteral("3")}));
    EXPECT_TRUE(AlertTexts().at(1).startsWith(RegistrationTexts::StatusFinishTitle + u'|'))
        << qPrintable(AlertTexts().join(u'\n'));
}

} // namespace
} // namespace penmark::test
