// The full-page document list: layout heights, the width rule, the entry
// command against the local peer, and the back button.
#include "app/pages/lists/DocumentListPage.h"

#include "app/pages/account/ProxyLoginPage.h"
#include "app/pages/lists/EntryTemplates.h"
#include "app/pages/lists/ListPeerTest.h"
#include "app/pages/requests/DocumentPage.h"
#include "app/viewmodels/Connectivity.h"
#include "app/state/AppState.h"
#include "app/viewmodels/ViewModelB.h"
#include "deployment/CommandTexts.h"
#include "deployment/ListTexts.h"
#include "deployment/RequestKindTexts.h"
#include "platform/ui/Device.h"
#include "platform/ui/ListView.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace penmark;
using test::ListPeerTest;
namespace cmd = penmark::deployment::command;

namespace {

// Drives a real page in a shown window and checks what the user would see and what the local peer
// receives. SetUp builds the page online and waits for its size; a test then picks a layout,
// presses an entry's button and waits until the list is enabled again or an alert appears. The
// scripted answers in commands decide how a press ends, and presenter gathers the alerts it leads
// to. Connectivity and platform are overridden for the whole process, so TearDown has to put them
// back.
class DocumentListPageTest : public ListPeerTest
{
protected:
    void SetUp() override
    {
        // The base comes first, since the application object that takes the page is used right
        // after it.
        ListPeerTest::SetUp();
        // Set before the page is made, because connectivity decides where the entries come from:
        // offline they are the stored requests.
        Connectivity::SetNetworkAccessOverride(4);
        page = new DocumentListPage(false, true);
        app->SetMainPage(page);
        app->Window()->resize(800, 600);
        app->Window()->show();
        // Waits for the window's size to reach the page. At 800 wide the width rule asks for rows,
        // so a late resize could undo a layout that a test has just chosen.
        ASSERT_TRUE(test::WaitUntil([&] { return page->size() == app->Window()->size(); }));
    }

    void TearDown() override
    {
        // Both overrides are static and would otherwise carry over into the next test, for example
        // making it run offline or show a confirmation.
        Connectivity::SetNetworkAccessOverride(std::nullopt);
        ui::Device::SetRuntimePlatformOverride(std::nullopt);
        ListPeerTest::TearDown();
    }

    // Replaces the page's own entries with count identical ones. Their texts and key don't matter,
    // so use it where only the number of entries counts.
    void SetEntries(int count)
    {
        page->ViewModel->Entries()->Clear();
        for (int i = 0; i < count; ++i)
            page->ViewModel->Entries()->Add(std::make_shared<DocumentEntry>(QStringLiteral("a"), QStringLiteral("b"),
                                                                            QStringLiteral("c"), QStringLiteral("k")));
    }

    // Finds the button in the list that the current layout shows: rows in mode 1, tiles in any
    // other mode. Call it after SetLayout, as the answer depends on the mode at that moment.
    QPushButton* EntryButton(int index)
    {
        ui::ListView* list = page->LayoutMode() == 1 ? page->RowList : page->TileList;
        return list->CellAt(index)->findChild<QPushButton*>();
    }

    // Handed to the application by SetMainPage and not deleted here. It dangles once another page
    // has replaced it, so a test that changes the main page must not use it afterwards.
    DocumentListPage* page = nullptr;
};

TEST_F(DocumentListPageTest, OffersTheThreeEntriesAndSizesTheVisibleListToCoverThem)
{
    ASSERT_EQ(page->ViewModel->Entries()->Count(), 3);
    // Text4 carries the key that identifies an entry to the service. Checked before SetEntries
    // overwrites the three original entries.
    EXPECT_EQ(page->ViewModel->Entries()->At(1)->Text4, QString(deployment::entry::SecondKey));

    // A height of -1 is not checked, as that list is hidden in the case's mode. Rows take 95 each
    // but never less than 115 in total: one entry gives 115 rather than 95, two give 190, three
    // give 285. Tiles take 250 each with no minimum, so none gives 0 and three give 750.
    const struct
    {
        int mode;
        int entries;
        int rowHeight;
        int tileHeight;
    } cases[] = {{1, 0, 115, -1}, {1, 1, 115, -1}, {1, 2, 190, -1}, {1, 3, 285, -1},
                 {0, 0, -1, 0},   {0, 3, -1, 750}, {2, 1, -1, 250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", entries " << c.entries);
        // The entries are changed before the layout is set, so that SetLayout sizes the list for
        // this case's count.
        SetEntries(c.entries);
        page->SetLayout(c.mode);
        EXPECT_EQ(page->LayoutMode(), c.mode);
        EXPECT_EQ(!page->RowList->isHidden(), c.mode == 1);
        EXPECT_EQ(!page->TileList->isHidden(), c.mode != 1);
        if (c.rowHeight >= 0) {
            EXPECT_EQ(page->RowList->maximumHeight(), c.rowHeight);
        }
        if (c.tileHeight >= 0) {
            EXPECT_EQ(page->TileList->maximumHeight(), c.tileHeight);
        }
        // The flag marks a layout change in progress and has to be down again when SetLayout
        // returns.
        EXPECT_FALSE(page->IsLayoutUpdating);
    }
    // Rows and tiles are as high as the list sizes them: a row's button is never cut off.
    EXPECT_EQ(page->RowList->RowHeight(), 95);
    EXPECT_EQ(page->TileList->RowHeight(), 250);
}

TEST_F(DocumentListPageTest, SwitchesToRowsAboveAWidthOf610AndToTilesBelow)
{
    // Exactly 610 belongs to neither side and keeps the mode the page had, whether 0, 1 or 2. Mode
    // 2 is left as soon as the width differs: 700 gives rows, 500 gives tiles.
    const struct
    {
        int startMode;
        int width;
        int mode;
    } cases[] = {{0, 611, 1}, {1, 609, 0}, {0, 610, 0}, {1, 610, 1}, {2, 700, 1}, {2, 500, 0}, {2, 610, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.startMode << " at " << c.width);
        page->SetLayout(c.startMode);
        app->Window()->resize(c.width, 600);
        ASSERT_TRUE(test::WaitUntil([&] { return page->width() == c.width; }));
        // Called directly because two neighbouring cases share the width 610, where the second
        // resize changes nothing and brings no size event. Applying the rule twice at one width
        // gives the same mode.
        page->OnSizeChanged();
        EXPECT_EQ(page->LayoutMode(), c.mode);
    }
}

TEST_F(DocumentListPageTest, AnEntrySendsTheEntryCommandAndAFailureIsShown)
{
    // One answer for each of the two presses below, used in this order.
    commands.Script(cmd::SendEntry, {peer::CommandService::Data(QStringLiteral("true")),
                                     peer::CommandService::Data(QStringLiteral("false"))});
    page->SetLayout(1);
    EntryButton(2)->click();
    // The request alone is not enough to wait for, since it is counted before its answer has been
    // handled. The list being enabled again shows that the press is over, so the check for no
    // alerts below means something.
    ASSERT_TRUE(test::WaitUntil([&] { return Requests().size() == 1 && page->RowList->isEnabled(); }));
    const QJsonObject command = Commands().at(0);
    EXPECT_EQ(command.value(QStringLiteral("Name")).toString(), QString(cmd::SendEntry));
    // Data is itself JSON text held in a string of the command, so it is parsed a second time.
    const QJsonObject data = QJsonDocument::fromJson(command.value(QStringLiteral("Data")).toString().toUtf8()).object();
    EXPECT_EQ(data.value(deployment::entry::KeyMember).toString(), QString(deployment::entry::ThirdKey));
    EXPECT_FALSE(data.value(deployment::entry::IdMember).toString().isEmpty());
    // Sent: confirmed only on the one platform that confirms.
    EXPECT_TRUE(presenter->Alerts().isEmpty());

    // This answer is a regular one whose data is false, and that alone has to raise the failure
    // alert.
    EntryButton(0)->click();
    ASSERT_TRUE(test::WaitUntil([&] { return !presenter->Alerts().isEmpty(); }));
    EXPECT_EQ(presenter->Alerts().last().Request.Title, DocumentListPage::FailedTitle);
}

// Nobody signed in: nothing is sent, and the alert says why and what to do
// rather than asking for a later try.
TEST_F(DocumentListPageTest, AnEntryWithoutASessionIsNotSentAndTheAlertSaysWhy)
{
    App::SetSignInText(QStringLiteral(""));
    page->SetLayout(1);
    EntryButton(0)->click();
    ASSERT_TRUE(test::WaitUntil([&] { return !presenter->Alerts().isEmpty(); }));
    EXPECT_EQ(presenter->Alerts().size(), 1);
    EXPECT_EQ(presenter->Alerts().last().Request.Title, DocumentListPage::FailedTitle);
    EXPECT_EQ(presenter->Alerts().last().Request.Message, DocumentListPage::SignedOutMessage);
    // Checked after the alert has appeared, when the press has run its course.
    EXPECT_TRUE(Requests().isEmpty());
}

// A failed entry command says why; a proxy that asks for credentials leads
// to its log-in page, as on every road, which comes back to the documents.
TEST_F(DocumentListPageTest, AFailedEntryCommandSaysWhyAndAProxyThatAsksLeadsToItsLogIn)
{
    peer::PeerResponse proxyAsks = peer::EndpointService::Text(QByteArray(), 407);
    proxyAsks.Headers.append(QPair<QByteArray, QByteArray>("Proxy-Authenticate", "Basic realm=\"list\""));
    // The proxy case has to stay last: its log-in page replaces the document page, and a further
    // case would start from a page that is gone.
    const struct
    {
        const char* name;
        peer::PeerResponse answer;
        bool proxy;
    } cases[] = {
        {"service answers 500", peer::EndpointService::Text("down", 500), false},
        {"proxy asks", proxyAsks, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app->SetMainPage(page);
        // Alerts add up over the cases, so each case compares with the count it started from.
        const qsizetype alertsBefore = presenter->Alerts().size();
        commands.Script(cmd::SendEntry, {c.answer});
        page->SetLayout(1);
        EntryButton(0)->click();
        // The page goes once the log-in page replaces it.
        const QPointer<DocumentListPage> shown = page;
        // A press ends in one of two ways: the page is destroyed, which clears the guarded
        // pointer, or its list is enabled again.
        ASSERT_TRUE(test::WaitUntil([&] { return !shown || shown->RowList->isEnabled(); }));
        if (c.proxy) {
            auto* login = qobject_cast<ProxyLoginPage*>(app->MainPage());
            ASSERT_NE(login, nullptr);
            EXPECT_EQ(login->PendingRequestText(), QString(deployment::kind::DocumentListKind));
            EXPECT_EQ(presenter->Alerts().size(), alertsBefore);
        } else {
            // The alert is waited for separately, as the list can be enabled before it is shown.
            ASSERT_TRUE(test::WaitUntil([&] { return presenter->Alerts().size() > alertsBefore; }));
            EXPECT_EQ(presenter->Alerts().last().Request.Title, DocumentListPage::FailedTitle);
            EXPECT_TRUE(presenter->Alerts().last().Request.Message.startsWith(DocumentListPage::NotSentText));
            EXPECT_TRUE(presenter->Alerts().last().Request.Message.contains(QStringLiteral("(HTTP 500)")));
        }
    }
}

// Offline the entries are the stored requests: when they cannot be read,
// the page says so in place of the list rather than showing none.
TEST_F(DocumentListPageTest, EntriesThatCannotBeReadSayWhyInPlaceOfTheList)
{
    Connectivity::SetNetworkAccessOverride(1);
    // Without a database the stored requests cannot be read. It is taken away before the new page
    // is made, so that page meets the failure while loading.
    AppState::SetDatabase(nullptr);
    auto* offline = new DocumentListPage(false, true);
    app->SetMainPage(offline);
    EXPECT_EQ(offline->ViewModel->Entries()->Count(), 0);
    EXPECT_FALSE(offline->ViewModel->LoadFailure().isEmpty());
    // SetLayout normally shows one of the two lists, so both modes are tried: a load failure has
    // to win over either.
    for (int mode : {1, 0}) {
        offline->SetLayout(mode);
        EXPECT_TRUE(offline->RowList->isHidden()) << mode;
        EXPECT_TRUE(offline->TileList->isHidden()) << mode;
        EXPECT_FALSE(offline->FailureLabel->isHidden()) << mode;
        EXPECT_TRUE(offline->FailureLabel->text().startsWith(DocumentListPage::NotLoadedText)) << mode;
        EXPECT_TRUE(offline->FailureLabel->text().contains(offline->ViewModel->LoadFailure())) << mode;
    }
}

TEST_F(DocumentListPageTest, ASentEntryIsConfirmedOnTheConfirmingPlatform)
{
    ui::Device::SetRuntimePlatformOverride(Connectivity::EmulatorPlatformName);
    commands.Script(cmd::SendEntry, {peer::CommandService::Data(QStringLiteral("true"))});
    // Mode 0 sends the press through the tiles, which the other sending tests leave out.
    page->SetLayout(0);
    EntryButton(0)->click();
    ASSERT_TRUE(test::WaitUntil([&] { return !presenter->Alerts().isEmpty(); }));
    // Its title is the caption of the root page's button for a new request.
    EXPECT_EQ(presenter->Alerts().last().Request.Title, DocumentPage::NewRequestCaption);
}

TEST_F(DocumentListPageTest, BackShowsTheRootPageOrReturnsToTheCaller)
{
    // Fetched before the button is pressed, so the check proves that this very page is shown and
    // not a new one.
    DocumentPage* root = App::RootPage();
    page->OnBackButtonPressed();
    EXPECT_EQ(app->MainPage(), root);
    EXPECT_EQ(host.returns, 0);

    // Opened from outside: back to the caller; when that is refused, the root page.
    for (bool refuse : {false, true}) {
        SCOPED_TRACE(refuse);
        auto* outside = new DocumentListPage(true, false);
        app->SetMainPage(outside);
        host.refuse = refuse;
        const int before = host.returns;
        outside->OnBackButtonPressed();
        // The return is counted even when the host refuses it: the page asks first and turns to
        // the root page only after the refusal.
        EXPECT_EQ(host.returns, before + 1);
        EXPECT_EQ(app->MainPage() == root, refuse);
    }
}

} // namespace
