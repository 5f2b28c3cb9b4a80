// The embedded document list against the local peer's command service:
// layout heights, load and count, tabs, search, paging, the item action,
// the export and its safe forms, and plain-text cells.
#include "app/pages/lists/DocumentListView.h"

#include "app/foundation/AppSettings.h"
#include "app/pages/Palette.h"
#include "app/pages/account/ProxyLoginPage.h"
#include "app/pages/lists/DocumentItemSource.h"
#include "app/pages/lists/ListFailure.h"
#include "app/pages/lists/ListPeerTest.h"
#include "app/pages/requests/DocumentPage.h"
#include "app/viewmodels/DocumentListViewModel.h"
#include "deployment/CommandTexts.h"
#include "deployment/ListTexts.h"
#include "deployment/RequestKindTexts.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StackLayout.h"

#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>

using namespace penmark;
using test::ListPeerTest;
namespace cmd = penmark::deployment::command;

namespace {

// Drives a DocumentListView against a scripted local command service and checks both sides: what
// the view shows, and which commands and filters reached the service. A test scripts its answers
// first, then acts as a handler or button would, then waits for the running command to end before
// it reads widgets or counts queries. Most tests use a view of their own; the failure table goes
// through the application's root page, because log-in pages, alerts and the counted caption belong
// there. The application, alerts, logger and opened addresses come from the base fixture.
const QByteArray pdfBytes = QByteArrayLiteral("%PDF-1.4\n1 0 obj <<>> endobj\ntrailer <<>>\n%%EOF\n");

// Adds a free-standing view to the signed-in application of the base fixture, and helpers that
// read the received commands back.
class DocumentListViewTest : public ListPeerTest
{
protected:
    void SetUp() override
    {
        // The base comes first: it builds the application and points the REST client at the peer,
        // which the view's commands depend on.
        ListPeerTest::SetUp();
        view = std::make_unique<DocumentListView>();
        view->resize(1000, 700);
        view->show();
    }

    void TearDown() override
    {
        // The view goes before the base destroys the application, the reverse of the order in
        // SetUp.
        view.reset();
        ListPeerTest::TearDown();
    }

    void ScriptDocuments(QJsonArray documents)
    {
        commands.Script(cmd::QueryDocuments, {peer::CommandService::Data(documents)});
    }

    // Runs the load to its end, so a test can check the widgets on the next line without Settle.
    void Load() { test::RunTask(view->LoadDocumentsAsync(QStringLiteral("token-1"), QStringLiteral("acct"), false)); }

    // The filters the last document query sent.
    QJsonArray LastFilters() const
    {
        // Searches from the newest request backwards, so a count or item command sent after the
        // query does not hide it. Without a document query the result is an empty array.
        for (qsizetype i = Requests().size() - 1; i >= 0; --i) {
            const QJsonObject command = peer::CommandService::Command(Requests().at(i));
            // "Data" is itself JSON text inside the command's JSON, hence the second parse before
            // "Filters" can be read.
            if (command.value(QStringLiteral("Name")).toString() == cmd::QueryDocuments)
                return QJsonDocument::fromJson(command.value(QStringLiteral("Data")).toString().toUtf8())
                    .object()
                    .value(QStringLiteral("Filters"))
                    .toArray();
        }
        return {};
    }

    int QueriesSent() const
    {
        int count = 0;
        // The comparison adds 1 for a document query and 0 for another command, so counts and
        // exports do not disturb the number.
        for (const QJsonObject& command : Commands())
            count += command.value(QStringLiteral("Name")).toString() == cmd::QueryDocuments;
        return count;
    }

    // A refusal that asks for credentials: of the proxy (407) or of the service (401).
    static peer::PeerResponse Challenge(int status)
    {
        peer::PeerResponse response = peer::EndpointService::Text(QByteArray(), status);
        response.Headers.append(QPair<QByteArray, QByteArray>(status == 407 ? "Proxy-Authenticate" : "WWW-Authenticate",
                                                              "Basic realm=\"list\""));
        return response;
    }

    // An https address of this machine on which nothing listens.
    static QString ClosedAddress()
    {
        // Listening without a port lets the system pick a free one; closing the server leaves a
        // number on which a connection is refused at once instead of running into a timeout.
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        const quint16 port = server.serverPort();
        server.close();
        return QStringLiteral("https://127.0.0.1:%1/").arg(port);
    }

    // Waits until the view's running command (started by a handler) ends.
    void Settle() { ASSERT_TRUE(test::WaitUntil([&] { return !view->IsCommandRunning(); })); }

    // Finds a button by its caption, hidden ones included, which is what lets tests ask whether
    // "Export" is hidden. The result is null when the cell has no such caption.
    QPushButton* CellButton(ui::ListView* list, int index, const QString& caption)
    {
        QWidget* cell = list->CellAt(index);
        for (QPushButton* button : cell->findChildren<QPushButton*>())
            if (button->text() == caption)
                return button;
        return nullptr;
    }

    std::unique_ptr<DocumentListView> view;
};

// A row counts 80 high with a minimum of 100 for the list, so 1 document gives 100, 2 give 160 and
// 3 give 240. Tiles count 200 each without a minimum: 3 give 600 and none give 0. The list that is
// not in use is expected at 0.
TEST_F(DocumentListViewTest, SizesTheVisibleListToCoverItsDocuments)
{
    const struct
    {
        int mode;
        int documents;
        int rowHeight;
        int tileHeight;
    } cases[] = {{1, 0, 100, 0}, {1, 1, 100, 0}, {1, 2, 160, 0}, {1, 3, 240, 0},
                 {0, 0, 0, 0},   {0, 3, 0, 600}, {2, 1, 0, 200}};
    // The same view goes through all cases, so each change of mode must also collapse the list the
    // case before had opened.
    for (const auto& c : cases) {
        auto rows = std::make_shared<DocumentListItems>();
        for (int i = 0; i < c.documents; ++i)
            rows->Add(DocumentListItem());
        // The items have to be set before the layout: without them SetLayout just stores the mode,
        // as the next test shows.
        view->ViewModel->SetItems(rows);
        view->SetLayout(c.mode);
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", documents " << c.documents);
        EXPECT_EQ(view->LayoutMode(), c.mode);
        EXPECT_EQ(view->RowList->maximumHeight(), c.rowHeight);
        EXPECT_EQ(view->TileList->maximumHeight(), c.tileHeight);
        EXPECT_EQ(!view->RowList->isHidden(), c.mode == 1);
        // Modes 0 and 2 both show the tiles. An empty tile list has height 0 but still counts as
        // shown.
        EXPECT_EQ(!view->TileList->isHidden(), c.mode != 1);
        EXPECT_EQ(ui::StackLayout::Of(view->TabBar)->Orientation(), c.mode == 1 ? Qt::Horizontal : Qt::Vertical);
    }
    EXPECT_EQ(view->TileList->RowHeight(), 200);
}

// No items are set here, so both lists stay hidden although mode 1 would otherwise show the rows.
TEST_F(DocumentListViewTest, BeforeTheFirstQueryALayoutOnlyStoresTheMode)
{
    view->SetLayout(1);
    EXPECT_EQ(view->LayoutMode(), 1);
    EXPECT_TRUE(view->RowList->isHidden());
    EXPECT_TRUE(view->TileList->isHidden());
}

TEST_F(DocumentListViewTest, LoadsTheFirstTabsDocumentsAndCountsThem)
{
    ScriptDocuments({Document(7, 70, QStringLiteral("contract.pdf"), QStringLiteral("Signed")),
                     Document(8, 80, QStringLiteral("offer.pdf"), QStringLiteral("Draft"), QStringLiteral("Completed"))});
    commands.Script(cmd::CountDocuments, {peer::CommandService::Data(QStringLiteral("2"))});
    // Set ahead of the load, the stored mode decides that the documents appear as rows.
    view->SetLayout(1);
    Load();

    // The whole array is compared: with an empty search field the tab's state is the one filter
    // sent, and a second one would fail here.
    EXPECT_EQ(LastFilters(), (QJsonArray{QJsonObject{{QStringLiteral("Name"), QStringLiteral("State")},
                                                      {QStringLiteral("Value"), QStringLiteral("Open")},
                                                      {QStringLiteral("Qualifier"), QStringLiteral("Equals")}}}));
    EXPECT_TRUE(view->EmptyLabel->isHidden());
    EXPECT_FALSE(view->RowList->isHidden());
    EXPECT_FALSE(view->ColumnHeader->isHidden());
    ASSERT_EQ(view->RowList->ItemsSource()->Count(), 2);
    // The first row's buttons follow its flags: signed (the request) but not completed (no export).
    EXPECT_FALSE(CellButton(view->RowList, 0, QStringLiteral("Open"))->isHidden());
    EXPECT_TRUE(CellButton(view->RowList, 0, QStringLiteral("Export"))->isHidden());
    EXPECT_FALSE(CellButton(view->RowList, 1, QStringLiteral("Export"))->isHidden());

    // The count comes back as text, ready for a caption, and its command carries the bare token as
    // data instead of a filter object.
    EXPECT_EQ(test::RunTask(view->CountDocumentsAsync(QStringLiteral("token-1"), QStringLiteral("acct"), false)),
              QStringLiteral("2"));
    EXPECT_EQ(Commands().last().value(QStringLiteral("Data")).toString(), QStringLiteral("token-1"));
}

// The root page's documents when the query or the count fails: the list
// says why in place of the documents (never an empty list), the header
// names no number (never "Documents ()"), a proxy that asks for credentials
// leads to its log-in page and a session the service no longer takes to the
// sign-in with an alert; the next load that succeeds takes the message away
// (after the proxy's log-in, the documents load again by themselves).
TEST_F(DocumentListViewTest, DocumentsThatCouldNotBeLoadedOrCountedSayWhyAndNeverLookEmpty)
{
    // Where a failure takes the user: nowhere, to the proxy's log-in page, or to the sign-in.
    enum class Leads { Nowhere, ProxyLogIn, SignIn };
    const peer::PeerResponse failed500 = peer::EndpointService::Text("down", 500);
    // This refusal is told by an error text from the service and not by a 401, so the expected
    // cause is the text itself.
    const peer::PeerResponse expired = peer::CommandService::ErrorText(QStringLiteral("Session expired: sign in"));
    const struct
    {
        const char* name;
        std::optional<peer::PeerResponse> answer; // none: nothing listens
        bool queryFails;                          // else only the count fails
        const char* cause;
        Leads leads;
    } cases[] = {
        {"proxy asks for the query", Challenge(407), true, "(HTTP 407)", Leads::ProxyLogIn},
        {"query answers 500", failed500, true, "(HTTP 500)", Leads::Nowhere},
        {"connection refused", std::nullopt, true, "cannot be reached", Leads::Nowhere},
        {"session refused (401)", Challenge(401), true, "(HTTP 401)", Leads::SignIn},
        {"session expired", expired, true, "Session expired", Leads::SignIn},
        {"proxy asks for the count", Challenge(407), false, "", Leads::ProxyLogIn},
        {"count answers 500", failed500, false, "", Leads::Nowhere},
    };
    DocumentPage* root = App::RootPage();
    ASSERT_NE(root, nullptr);
    // Workflows are counted against the number at the start, so the wait does not assume that the
    // root page is otherwise at rest.
    const int idle = root->RunningWorkflows();
    const auto showDocuments = [&] {
        root->ShowDocuments(QStringLiteral("token-1"), QStringLiteral("acct"), false);
        return test::WaitUntil([&] { return root->RunningWorkflows() == idle; });
    };
    const QJsonArray documents{Document(7, 70, QStringLiteral("contract.pdf"), QStringLiteral("Signed")),
                               Document(8, 80, QStringLiteral("offer.pdf"), QStringLiteral("Draft"))};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same state, since the one before may have cleared the sign-in
        // or changed the proxy's credentials. The "earlier" values must not be empty: the test
        // recognises a proxy log-in by the user name having been cleared.
        app->SetMainPage(root);
        App::SetSignInText(QStringLiteral("token-1"));
        AppSettings::SetProxyUserName(QStringLiteral("earlier"));
        AppSettings::SetProxyPassword(QStringLiteral("earlier-pass"));
        // Alerts pile up over the cases, so a new one shows as a larger count and not as a list
        // that is no longer empty.
        const qsizetype alertsBefore = presenter->Alerts().size();
        // Both commands get good answers first, then one is overlaid with the case's failure. A
        // case about the count thus still has a query that succeeds.
        ScriptDocuments(documents);
        commands.Script(cmd::CountDocuments, {peer::CommandService::Data(QStringLiteral("2"))});
        // With no answer to script, the client is pointed at a closed port; the base address is
        // put back before the second load.
        if (!c.answer)
            App::RestClient()->SetBaseAddress(ClosedAddress());
        else if (c.queryFails)
            commands.Script(cmd::QueryDocuments, {*c.answer});
        else
            commands.Script(cmd::CountDocuments, {*c.answer});

        ASSERT_TRUE(showDocuments());
        DocumentListView* list = root->DocumentListPanel;
        // A failed query and a failed count look the same on the button: the caption without a
        // number, and disabled.
        EXPECT_EQ(root->DocumentsButton->text(), DocumentPage::DocumentsCaption);
        EXPECT_FALSE(root->DocumentsButton->isEnabled());
        EXPECT_EQ(list->LoadFailed(), c.queryFails);
        // The message starts with the general text and carries the cause. Both lists and the
        // "empty" label stay hidden, so a failure cannot be taken for an account without
        // documents.
        if (c.queryFails) {
            EXPECT_FALSE(list->FailureLabel->isHidden());
            EXPECT_TRUE(list->FailureLabel->text().startsWith(DocumentListView::LoadFailedText));
            EXPECT_TRUE(list->FailureLabel->text().contains(QString::fromLatin1(c.cause)))
                << qPrintable(list->FailureLabel->text());
            EXPECT_TRUE(list->RowList->isHidden());
            EXPECT_TRUE(list->TileList->isHidden());
            EXPECT_TRUE(list->EmptyLabel->isHidden());
        } else {
            EXPECT_TRUE(list->FailureLabel->isHidden());
            // A count that fails does not take away the documents the query brought.
            EXPECT_EQ(list->ViewModel->Items()->Count(), 2);
        }
        // The cast gives null when another page is in front, so the pointer tells below which way
        // of recovery to take.
        auto* login = qobject_cast<ProxyLoginPage*>(app->MainPage());
        EXPECT_EQ(login != nullptr, c.leads == Leads::ProxyLogIn);
        EXPECT_EQ(AppSettings::ProxyUserName().isEmpty(), c.leads == Leads::ProxyLogIn);
        EXPECT_EQ(App::SignInText().isEmpty(), c.leads == Leads::SignIn);
        if (c.leads == Leads::SignIn) {
            // The alert may come after the workflow has ended, so it is waited for before its text
            // is read.
            ASSERT_TRUE(test::WaitUntil([&] { return presenter->Alerts().size() > alertsBefore; }));
            EXPECT_TRUE(presenter->Alerts().last().Request.Message.contains(ListFailure::SessionAdvice));
        }

        // The next load that succeeds.
        ScriptDocuments(documents);
        commands.Script(cmd::CountDocuments, {peer::CommandService::Data(QStringLiteral("2"))});
        App::RestClient()->SetBaseAddress(BaseAddress().toString());
        if (login) {
            // The log-in page remembers which request was interrupted. Saving the credentials
            // brings the root page back and runs that request again, so this branch does not call
            // showDocuments.
            EXPECT_EQ(login->PendingRequestText(), QString(deployment::kind::DocumentListKind));
            login->LoginUserEntry->setText(QStringLiteral("proxy"));
            login->LoginPasswordEntry->setText(QStringLiteral("proxy-demo"));
            login->OnSaveClicked();
            EXPECT_EQ(app->MainPage(), root);
            ASSERT_TRUE(test::WaitUntil([&] { return root->RunningWorkflows() == idle; }));
        } else {
            // The sign-in cases cleared the text, so it is set again before the documents are
            // asked for.
            App::SetSignInText(QStringLiteral("token-1"));
            ASSERT_TRUE(showDocuments());
        }
        EXPECT_FALSE(list->LoadFailed());
        EXPECT_TRUE(list->FailureLabel->isHidden());
        // Exactly one of the two lists is shown, whichever layout the root page has chosen.
        EXPECT_NE(list->RowList->isHidden(), list->TileList->isHidden());
        EXPECT_EQ(root->DocumentsButton->text(), DocumentPage::DocumentCountPrefix + QStringLiteral("2") +
                                                     DocumentPage::DocumentCountSuffix);
    }
}

TEST_F(DocumentListViewTest, ATabClearsTheSearchShowsItsTitleQueriesItsKeyAndKeepsThePage)
{
    ScriptDocuments({});
    // Going to page 2 first makes the last check mean something: a tab that reset the page would
    // show 1.
    view->OnNextPageClicked();
    Settle();
    ASSERT_EQ(view->PageNumber, 2);
    // The first tab comes last because the view starts on it; in this order each click is a real
    // change.
    for (int tab : {1, 2, 0}) {
        SCOPED_TRACE(tab);
        view->SearchEntry->setText(QStringLiteral("contract"));
        view->OnFilterTabClicked(tab);
        Settle();
        EXPECT_EQ(view->SearchEntry->text(), QString());
        EXPECT_EQ(view->TitleLabel->text(), DocumentListView::Tabs[tab].Title);
        EXPECT_EQ(view->FilterKey, DocumentListView::Tabs[tab].Key);
        // One filter proves that the search text was cleared before the query was built;
        // "contract" would otherwise be sent as a second.
        EXPECT_EQ(LastFilters().size(), 1);
        EXPECT_EQ(LastFilters().at(0)[QStringLiteral("Value")].toString(), DocumentListView::Tabs[tab].Key);
        for (int other = 0; other < 3; ++other) {
            QPushButton* button = other == 0 ? view->FirstTabButton : other == 1 ? view->SecondTabButton : view->ThirdTabButton;
            // Checking all three buttons shows that the old tab loses its highlight as well as the
            // new one gaining it.
            EXPECT_EQ(DocumentListView::TabColor(button), other == tab ? Palette::HighlightColor : Palette::NormalColor);
        }
        EXPECT_FALSE(view->EmptyLabel->isHidden());
        EXPECT_EQ(view->PageNumber, 2);
    }
}

TEST_F(DocumentListViewTest, SearchFiltersByTheHighlightedTabAndSaysWhenNothingIsFound)
{
    ScriptDocuments({});
    view->OnSearchClicked();
    Settle();
    EXPECT_EQ(QueriesSent(), 0) << "an empty search sends nothing";

    view->OnFilterTabClicked(2);
    Settle();
    // The tab's own empty result has already shown the label. Hiding it by hand makes the last
    // check prove that the search shows it again.
    view->EmptyLabel->hide();
    view->SearchEntry->setText(QStringLiteral("offer"));
    view->OnSearchClicked();
    Settle();
    const QJsonArray filters = LastFilters();
    // The tab's key goes first and the search text second, so a search narrows the chosen tab
    // instead of replacing it.
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters.at(0)[QStringLiteral("Value")].toString(), DocumentListView::Tabs[2].Key);
    EXPECT_EQ(filters.at(1)[QStringLiteral("Value")].toString(), QStringLiteral("offer"));
    EXPECT_FALSE(view->EmptyLabel->isHidden()) << "a search that finds nothing shows the empty message";
}

TEST_F(DocumentListViewTest, PagingStopsAtTheFirstPageAndQueriesTheSelectedKey)
{
    ScriptDocuments({});
    // On page 1 the step back changes nothing and sends nothing; from page 2 it sends a query of
    // its own, which makes two in the end.
    view->OnPreviousPageClicked();
    Settle();
    EXPECT_EQ(view->PageNumber, 1);
    EXPECT_EQ(QueriesSent(), 0);
    view->OnNextPageClicked();
    Settle();
    EXPECT_EQ(view->PageNumber, 2);
    EXPECT_EQ(view->PageLabel->text(), QStringLiteral("2"));
    EXPECT_EQ(QueriesSent(), 1);
    view->OnPreviousPageClicked();
    Settle();
    EXPECT_EQ(view->PageLabel->text(), QStringLiteral("1"));
    EXPECT_EQ(QueriesSent(), 2);
}

TEST_F(DocumentListViewTest, ButtonsAreDisabledWhileACommandRunsAndASecondTapDoesNothing)
{
    auto slow = peer::CommandService::Data(QJsonArray{});
    // The delay keeps the command running long enough to look at the disabled controls and to tap
    // again.
    slow.DelayMs = 300;
    commands.Script(cmd::QueryDocuments, {slow});
    view->OnFilterTabClicked(1);
    // Waiting for the query to arrive makes sure the command has started before the controls are
    // checked.
    ASSERT_TRUE(test::WaitUntil([&] { return QueriesSent() == 1; }));
    EXPECT_FALSE(view->SecondTabButton->isEnabled());
    EXPECT_FALSE(view->SearchButton->isEnabled());
    EXPECT_FALSE(view->RowList->isEnabled());
    // The second tap is dropped and not queued: after the first command ends there is still one
    // query, and the key is that of tab 1.
    view->OnFilterTabClicked(2);
    Settle();
    EXPECT_EQ(QueriesSent(), 1);
    EXPECT_EQ(view->FilterKey, DocumentListView::Tabs[1].Key);
    EXPECT_TRUE(view->SecondTabButton->isEnabled());
}

TEST_F(DocumentListViewTest, TheItemActionHandsTheServicesRequestTextToTheRootPage)
{
    ScriptDocuments({Document(7, 70, QStringLiteral("contract.pdf"), QStringLiteral("Signed"))});
    commands.Script(cmd::ItemRequest, {peer::CommandService::Data(QStringLiteral("UkVRVUVTVA=="))});
    view->SetLayout(0);
    Load();
    CellButton(view->TileList, 0, QStringLiteral("Open"))->click();
    Settle();
    EXPECT_EQ(Commands().last().value(QStringLiteral("Name")).toString(), QString(cmd::ItemRequest));
    // The command carries the item's number, 7, and not the document's, 70; the export below sends
    // the 70.
    EXPECT_EQ(Commands().last().value(QStringLiteral("Data")).toString(), QStringLiteral("7"));
    // The service's text reaches the root page unchanged.
    EXPECT_EQ(App::RootPage()->RequestText(), QStringLiteral("UkVRVUVTVA=="));
}

TEST_F(DocumentListViewTest, AFailedItemActionIsLoggedAndShown)
{
    ScriptDocuments({Document(7, 70, QStringLiteral("contract.pdf"), QStringLiteral("Signed"))});
    // The service refuses the item itself, so its words must appear in the alert under the
    // action's own title, beside an entry in the error log.
    commands.Script(cmd::ItemRequest, {peer::CommandService::ErrorText(QStringLiteral("No such request"))});
    view->SetLayout(0);
    Load();
    CellButton(view->TileList, 0, QStringLiteral("Open"))->click();
    Settle();
    ASSERT_TRUE(test::WaitUntil([&] { return !presenter->Alerts().isEmpty(); }));
    EXPECT_EQ(presenter->Alerts().last().Request.Title, DocumentListView::ItemActionFailedTitle);
    EXPECT_TRUE(presenter->Alerts().last().Request.Message.contains(QStringLiteral("No such request")));
    EXPECT_FALSE(logger.errors.isEmpty());
}

TEST_F(DocumentListViewTest, ExportSavesThePdfInTheExportFolderAndOpensIt)
{
    // The status "Completed" is what makes the export button visible; the state may still be
    // "Draft". The name has no ending, and the saved file gets ".pdf".
    ScriptDocuments({Document(7, 70, QStringLiteral("contract"), QStringLiteral("Draft"), QStringLiteral("Completed"))});
    commands.Script(cmd::ExportDocument, {peer::CommandService::ExportBytes(pdfBytes)});
    view->SetLayout(1);
    Load();
    CellButton(view->RowList, 0, QStringLiteral("Export"))->click();
    Settle();
    EXPECT_EQ(Commands().last().value(QStringLiteral("Data")).toString(), QStringLiteral("70"));
    const QString path = QDir(exportFolder).filePath(QStringLiteral("contract.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), pdfBytes);
    // Comparing the whole list shows that the saved file was opened once and nothing else was.
    EXPECT_EQ(urls.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_TRUE(presenter->Alerts().isEmpty());
}

// Three ways to fail: a name that leaves no file name, a body that is not a PDF, and a folder that
// cannot be written to. Each must end in an alert with nothing opened.
TEST_F(DocumentListViewTest, AnExportThatCannotBeSavedSafelyOpensNothingAndSaysSo)
{
    // A file of that name from an earlier export must never be opened in its place.
    QDir().mkpath(exportFolder);
    const struct
    {
        const char* name;
        QByteArray body;
        bool blockFolder;
    } cases[] = {{"..", pdfBytes, false}, {"report.pdf", QByteArrayLiteral("<html>not a pdf</html>"), false},
                 {"report.pdf", pdfBytes, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(exportFolder).removeRecursively();
        if (c.blockFolder) {
            // The export folder's place is taken by a file: nothing can be written there.
            QFile blocker(exportFolder);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        } else {
            // Clears a blocking file away, so the cases do not depend on their order. When there
            // is none, the call does nothing.
            QFile::remove(exportFolder);
        }
        urls.opened.clear();
        const qsizetype alertsBefore = presenter->Alerts().size();
        ScriptDocuments({Document(7, 70, QString::fromLatin1(c.name), QStringLiteral("Draft"), QStringLiteral("Completed"))});
        commands.Script(cmd::ExportDocument, {peer::CommandService::ExportBytes(c.body)});
        view->SetLayout(1);
        Load();
        CellButton(view->RowList, 0, QStringLiteral("Export"))->click();
        Settle();
        EXPECT_TRUE(urls.opened.isEmpty());
        // With a file in the folder's place there is no folder to list, so the check for leftover
        // files applies to the other cases.
        if (!c.blockFolder) {
            EXPECT_TRUE(ExportedFiles().isEmpty());
        }
        ASSERT_TRUE(test::WaitUntil([&] { return presenter->Alerts().size() > alertsBefore; }));
        EXPECT_EQ(presenter->Alerts().last().Request.Title, DocumentListView::ExportFailedTitle);
    }
    QFile::remove(exportFolder);
}

TEST_F(DocumentListViewTest, AFileNameWithAPathIsSavedUnderItsBaseNameInsideTheExportFolder)
{
    // The directory parts are dropped and the ending added: "../../outside" becomes "outside.pdf"
    // in the export folder. The place two levels up is checked with and without the ending.
    ScriptDocuments({Document(7, 70, QStringLiteral("../../outside"), QStringLiteral("Draft"), QStringLiteral("Completed"))});
    commands.Script(cmd::ExportDocument, {peer::CommandService::ExportBytes(pdfBytes)});
    view->SetLayout(1);
    Load();
    CellButton(view->RowList, 0, QStringLiteral("Export"))->click();
    Settle();
    EXPECT_EQ(ExportedFiles(), QStringList{QStringLiteral("outside.pdf")});
    EXPECT_FALSE(QFile::exists(QDir(exportFolder).filePath(QStringLiteral("../../outside.pdf"))));
    EXPECT_FALSE(QFile::exists(QDir(exportFolder).filePath(QStringLiteral("../../outside"))));
}

TEST_F(DocumentListViewTest, MarkupInAFileNameIsShownAsPlainText)
{
    // A QLabel left on automatic format would take this name for rich text, drawing bold letters
    // and treating the image tag as an image.
    const QString name = QStringLiteral("<b>bold</b><img src=x>");
    ScriptDocuments({Document(7, 70, name, QStringLiteral("Signed"))});
    for (int mode : {1, 0}) {
        view->SetLayout(mode);
        Load();
        ui::ListView* list = mode == 1 ? view->RowList : view->TileList;
        // Without this flag the test would pass when no label shows the name at all.
        bool found = false;
        for (QLabel* label : list->CellAt(0)->findChildren<QLabel*>()) {
            if (label->text() == name) {
                found = true;
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
            }
        }
        EXPECT_TRUE(found) << mode;
    }
}

TEST_F(DocumentListViewTest, ThePortalAddressIsHttpsAndCarriesNoSession)
{
    // The session text set by the fixture is "token-1", so looking for it in the address is a real
    // check. The authority covers host and port.
    view->OpenInBrowser();
    ASSERT_EQ(urls.opened.size(), 1);
    const QUrl opened = urls.opened.at(0);
    EXPECT_EQ(opened.scheme(), QStringLiteral("https"));
    EXPECT_FALSE(opened.toString().contains(QStringLiteral("token-1")));
    // From the command client's address (the configuration names no portal of its own).
    EXPECT_EQ(opened.authority(), BaseAddress().authority());
    EXPECT_TRUE(opened.path().endsWith(QString(deployment::portal::DocumentsPath)));
}

} // namespace
