// The root page: its set-up, its views, the members the application object
// calls, the documents view and the header buttons.
#include "PageFixture.h"

#include "app/pages/account/AccountView.h"
#include "app/pages/account/ItemsPage.h"
#include "app/pages/lists/DocumentListPage.h"
#include "app/pages/lists/DocumentListView.h"
#include "app/pages/requests/SigningRequestFormPage.h"
#include "app/state/IAppNavigator.h"
#include "deployment/ShellTexts.h"
#include "app/pages/Palette.h"
#include "platform/ui/LayoutPass.h"
#include "platform/ui/MainThread.h"
#include "support/DrawnContrast.h"
#include "platform/ui/NavigationPage.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/StackLayout.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <optional>

using namespace penmark;
using penmark::test::PageTest;
using penmark::test::Shown;

namespace {

// Which of the switchable elements show, in a fixed order, for short checks.
struct View
{
    bool back, newRequest, documents, message, info, account, documentList;
    bool operator==(const View&) const = default;
};

View viewOf(const DocumentPage& page)
{
    return {Shown(page.BackButton),   Shown(page.NewRequestButton), Shown(page.DocumentsButton),
            Shown(page.MessagePanel), Shown(page.InfoPanel),        Shown(page.AccountPanel),
            Shown(page.DocumentListPanel)};
}

void showAll(DocumentPage& page)
{
    for (QWidget* widget : {static_cast<QWidget*>(page.BackButton), static_cast<QWidget*>(page.NewRequestButton),
                            static_cast<QWidget*>(page.DocumentsButton), page.MessagePanel, page.InfoPanel,
                            static_cast<QWidget*>(page.AccountPanel), static_cast<QWidget*>(page.DocumentListPanel)})
        widget->show();
}

std::ostream& operator<<(std::ostream& out, const View& v)
{
    return out << "back " << v.back << ", new " << v.newRequest << ", documents " << v.documents << ", message "
               << v.message << ", info " << v.info << ", account " << v.account << ", list " << v.documentList;
}

// The fixture's host has no caller to go back to: no back button, and the
// request view keeps the message. With a caller, the back button shows.
const View defaultView{false, false, false, true, false, false, false};
const View requestView{false, false, false, true, false, false, false};
const View defaultViewWithCaller{true, false, false, true, false, false, false};
const View requestViewWithCaller{true, false, false, false, false, false, false};

QString requestText(const QString& id)
{
    return QString::fromLatin1(QStringLiteral("<?xml version=\"1.0\"?><SigningRequest><RequestId>%1</RequestId>"
                                              "<Kind>Sign</Kind></SigningRequest>")
                                   .arg(id)
                                   .toUtf8()
                                   .toBase64());
}

using RootPage = PageTest;

TEST_F(RootPage, SetUpShowsTheDefaultViewAndProcessesOnlyARealRequest)
{
    const struct
    {
        const char* name;
        QString text;
        bool processed;
    } cases[] = {
        {"no text", QString(), false},
        {"empty text", QStringLiteral(""), false},
        {"marker", QString(deployment::RequestMarkerText), false},
        {"request", requestText(QStringLiteral("R-1")), true},
    };
    for (const auto& c : cases) {
        logger.lines.clear();
        DocumentPage page(c.text);
        EXPECT_EQ(viewOf(page), defaultView) << c.name;
        EXPECT_FALSE(Shown(page.ItemsButton)) << c.name;
        // A run switches the page busy at once.
        EXPECT_EQ(Shown(page.BusyOverlay), c.processed) << c.name;
        EXPECT_TRUE(page.InteractiveMode()) << c.name;
        EXPECT_EQ(page.RequestText(), c.text) << c.name;
        EXPECT_EQ(App::RootPage(), &page) << c.name;
        EXPECT_EQ(page.FooterLabel->text(), DocumentPage::FooterPrefix + QStringLiteral("device-7")) << c.name;
        EXPECT_FALSE(ui::NavigationPage::HasNavigationBar(&page)) << c.name;

        // The run (a signing request without data) ends before the page goes.
        if (c.processed) {
            EXPECT_TRUE(test::WaitUntil([&] { return logger.Contains(QStringLiteral("No calling application")); }))
                << c.name;
        }
        // A run switches the page busy at once and back at its end: once the
        // page is not busy, a run it started has ended.
        ASSERT_TRUE(test::WaitUntil([&] { return !page.IsBusy(); })) << c.name;
        EXPECT_EQ(logger.lines.filter(QStringLiteral("Processing a request")).size(), c.processed ? 1 : 0) << c.name;
        if (c.processed) {
            EXPECT_EQ(logger.kind, QStringLiteral("Sign")) << c.name;
            EXPECT_EQ(logger.tag, QStringLiteral("R-1")) << c.name;
        }
    }
}

// Without a device service the snapshot is empty: the page is set up all the
// same and the footer carries no device value.
TEST_F(RootPage, AMissingDeviceServiceLeavesOnlyTheFooterWithoutItsValue)
{
    ui::DependencyService::Unregister<IDeviceInfoService>();
    DocumentPage page;
    EXPECT_TRUE(page.DeviceInfo.has_value());
    EXPECT_EQ(page.FooterLabel->text(), DocumentPage::FooterPrefix);
    EXPECT_EQ(viewOf(page), defaultView);
    EXPECT_FALSE(logger.errors.isEmpty()); // the missing service is logged
}

// The back button hands control back to the calling application: it shows
// only while there is one. Without one, a page with a request keeps its
// message instead of going empty.
TEST_F(RootPage, BackShowsOnlyWithACallerToGoBackTo)
{
    for (const bool caller : {false, true}) {
        host.canReturn = caller;
        DocumentPage page;
        EXPECT_EQ(viewOf(page), caller ? defaultViewWithCaller : defaultView) << caller;

        page.SetBackButtonVisible(true);
        EXPECT_EQ(page.BackButtonVisible(), caller) << caller;

        page.SetRequestText(QStringLiteral("x"));
        showAll(page);
        page.SetInteractiveMode(false);
        EXPECT_EQ(viewOf(page), caller ? requestViewWithCaller : requestView) << caller;
    }
}

TEST_F(RootPage, HeaderButtonSetters)
{
    host.canReturn = true;
    const struct
    {
        const char* name;
        void (DocumentPage::*set)(bool);
        bool value;
        bool back, newRequest, documents;
    } cases[] = {
        // The back button follows the value; the other two show in any case.
        {"back shown", &DocumentPage::SetBackButtonVisible, true, true, true, true},
        {"back hidden", &DocumentPage::SetBackButtonVisible, false, false, true, true},
        // The action buttons follow the value; the back button keeps its state (shown by set-up).
        {"actions shown", &DocumentPage::SetActionButtonsVisible, true, true, true, true},
        {"actions hidden", &DocumentPage::SetActionButtonsVisible, false, true, false, false},
    };
    for (const auto& c : cases) {
        DocumentPage page;
        (page.*c.set)(c.value);
        EXPECT_EQ(Shown(page.BackButton), c.back) << c.name;
        EXPECT_EQ(Shown(page.NewRequestButton), c.newRequest) << c.name;
        EXPECT_EQ(Shown(page.DocumentsButton), c.documents) << c.name;
        EXPECT_EQ(page.BackButtonVisible(), c.back) << c.name;
        EXPECT_EQ(page.ActionButtonsVisible(), c.newRequest) << c.name;
    }
}

TEST_F(RootPage, InteractiveModeOffCollapsesThePageOnlyWhileARequestTextIsSet)
{
    host.canReturn = true;
    const View all{true, true, true, true, true, true, true};
    const struct
    {
        const char* name;
        QString text;
        bool mode;
        View expected;
    } cases[] = {
        {"no text, off", QString(), false, all},
        {"empty text, off", QStringLiteral(""), false, requestViewWithCaller},
        {"text, off", QStringLiteral("x"), false, requestViewWithCaller},
        {"no text, on", QString(), true, all},
        {"empty text, on", QStringLiteral(""), true, all},
        {"text, on", QStringLiteral("x"), true, all},
    };
    for (const auto& c : cases) {
        DocumentPage page;
        page.SetRequestText(c.text);
        showAll(page);
        page.SetInteractiveMode(c.mode);
        EXPECT_EQ(page.InteractiveMode(), c.mode) << c.name;
        EXPECT_EQ(viewOf(page), c.expected) << c.name;
    }
}

TEST_F(RootPage, TheAccountViewIsPostedAndNeverReachesAPageThatIsGone)
{
    auto page = std::make_unique<DocumentPage>();
    page->ShowAccountView();
    EXPECT_EQ(viewOf(*page), defaultView) << "nothing changes before the caller returns";
    ASSERT_TRUE(test::WaitUntil([&] { return Shown(page->AccountPanel); }));
    EXPECT_EQ(viewOf(*page), (View{false, false, false, false, true, true, false}));
    EXPECT_EQ(ui::StackLayout::Of(page->ContentPanel)->Orientation(), Qt::Vertical);

    page->ShowAccountView();
    page.reset();
    bool ran = false;
    ui::MainThread::BeginInvokeOnMainThread([&] { ran = true; });
    EXPECT_TRUE(test::WaitUntil([&] { return ran; }));
}

// A document list that answers a given count (none: the documents could
// not be loaded), after real suspensions.
class FakeListView : public DocumentListView
{
public:
    explicit FakeListView(std::optional<QString> count, QWidget* parent)
        : DocumentListView(parent)
        , count(std::move(count))
    {
    }

    QCoro::Task<bool> LoadDocumentsAsync(QString session, QString account, bool recolour) override
    {
        calls << QStringLiteral("load(%1,%2,%3)").arg(session, account).arg(recolour);
        co_await ui::MainThread::Delay(0);
        co_return count.has_value();
    }
    QCoro::Task<QString> CountDocumentsAsync(QString session, QString account, bool flag) override
    {
        calls << QStringLiteral("count(%1,%2,%3)").arg(session, account).arg(flag);
        co_await ui::MainThread::Delay(0);
        co_return count.value_or(QString());
    }

    std::optional<QString> count;
    QStringList calls;
};

// Puts a fake list in the place of the page's document list (hidden, as the
// layout leaves the list).
FakeListView* installFakeList(DocumentPage& page, const std::optional<QString>& count)
{
    auto* list = new FakeListView(count, page.ContentPanel);
    list->hide();
    page.DocumentListPanel = list;
    return list;
}

// A number only when there is one: never "Documents ()".
TEST_F(RootPage, ShowDocumentsLoadsThenCountsAndEnablesTheButtonForAPositiveCount)
{
    const struct
    {
        const char* name;
        std::optional<QString> count;
        QString caption;
        bool enabled;
    } cases[] = {
        {"zero", QStringLiteral("0"), DocumentPage::DocumentCountPrefix + QStringLiteral("0") + DocumentPage::DocumentCountSuffix, false},
        {"three", QStringLiteral("3"), DocumentPage::DocumentCountPrefix + QStringLiteral("3") + DocumentPage::DocumentCountSuffix, true},
        {"count failed", QStringLiteral(""), DocumentPage::DocumentsCaption, false},
        {"not a number", QStringLiteral("3 documents"), DocumentPage::DocumentsCaption, false},
        {"not loaded", std::nullopt, DocumentPage::DocumentsCaption, false},
    };
    for (const auto& c : cases) {
        DocumentPage page;
        FakeListView* list = installFakeList(page, c.count);
        page.DocumentsButton->setEnabled(!c.enabled);

        const int idle = page.RunningWorkflows();
        page.ShowDocuments(QStringLiteral("token"), QStringLiteral("account"), true);
        // The back button shows no more than the default view gave it (no caller here).
        EXPECT_EQ(viewOf(page), (View{false, false, false, false, false, false, true})) << c.name;
        ASSERT_TRUE(test::WaitUntil([&] { return page.RunningWorkflows() == idle; })) << c.name;

        // Documents that could not be loaded are not counted.
        const QStringList calls = c.count ? QStringList{"load(token,account,1)", "count(token,account,1)"}
                                          : QStringList{"load(token,account,1)"};
        EXPECT_EQ(list->calls, calls) << c.name;
        EXPECT_EQ(page.DocumentsButton->text(), c.caption) << c.name;
        EXPECT_EQ(page.DocumentsButton->isEnabled(), c.enabled) << c.name;
        EXPECT_FALSE(Shown(page.DocumentsButton)) << c.name << ": its visibility is left alone";
    }
}

TEST_F(RootPage, ShowDocumentsWithoutASessionChangesNothing)
{
    for (const QString& session : {QString(), QStringLiteral("")}) {
        DocumentPage page;
        FakeListView* list = installFakeList(page, QStringLiteral("3"));
        const int idle = page.RunningWorkflows();
        page.ShowDocuments(session, QStringLiteral("account"), false);
        // The documents are shown by a run of the page: none is left running.
        ASSERT_TRUE(test::WaitUntil([&] { return page.RunningWorkflows() == idle; }));
        EXPECT_EQ(viewOf(page), defaultView);
        EXPECT_TRUE(list->calls.isEmpty());
        EXPECT_EQ(page.DocumentsButton->text(), DocumentPage::DocumentsCaption);
    }
}

TEST_F(RootPage, TheHeaderButtonsOpenTheirPagesAsTheMainPage)
{
    DocumentPage* page = ShowPage();
    page->OnNewRequestClicked();
    auto* form = qobject_cast<SigningRequestFormPage*>(app->MainPage());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(page->LastRequestFormPage, form);

    // Rows exactly when the window is laid out for landscape (the list page
    // then keeps to its own width rule).
    for (const auto& [size, rows] : {std::pair{QSize(800, 500), true}, std::pair{QSize(500, 800), false}}) {
        app->SetMainPage(page);
        app->Window()->resize(size);
        ASSERT_TRUE(test::WaitUntil([&] { return page->size() == size; }));
        page->OnPageSizeChanged();
        page->OnDocumentsClicked();
        auto* navigation = qobject_cast<ui::NavigationPage*>(app->MainPage());
        ASSERT_NE(navigation, nullptr);
        auto* list = qobject_cast<DocumentListPage*>(navigation->RootPage());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(page->LastDocumentListPage, list);
        EXPECT_FALSE(list->OpenedFromOutside);
        EXPECT_EQ(list->LayoutMode(), rows ? 1 : 0);
    }

    page->OnItemsClicked();
    auto* navigation = qobject_cast<ui::NavigationPage*>(app->MainPage());
    ASSERT_NE(navigation, nullptr);
    EXPECT_NE(qobject_cast<ItemsPage*>(navigation->RootPage()), nullptr);
    EXPECT_TRUE(presenter->Alerts().isEmpty());
}

// The list page the root page opened goes when another page replaces it; a
// later resize of the root page must not reach it.
TEST_F(RootPage, AListPageThatIsGoneIsNeverSwitched)
{
    DocumentPage* page = ShowPage();
    page->OnDocumentsClicked();
    ASSERT_TRUE(page->LastDocumentListPage);
    app->SetMainPage(page);
    ASSERT_TRUE(test::WaitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !page->LastDocumentListPage;
    }));
    page->resize(500, 800);
    page->OnPageSizeChanged();
    EXPECT_EQ(page->DocumentListPanel->LayoutMode(), 0);
}

TEST_F(RootPage, BackWhenTheCallerIsNotTheKnownOneIsLoggedAndShown)
{
    DocumentPage* page = ShowPage();
    EXPECT_NO_THROW(page->OnBackClicked());
    EXPECT_EQ(host.returns, 1);
    ASSERT_EQ(logger.errors.size(), 1);
    EXPECT_TRUE(logger.errors.first().contains(QStringLiteral("not opened by the known caller")));
    ASSERT_TRUE(test::WaitUntil([&] { return presenter->Alerts().size() == 1; }));
    EXPECT_EQ(presenter->Alerts().first().Page, page);
    EXPECT_TRUE(presenter->Alerts().first().Request.Message.contains(QStringLiteral("not opened by the known caller")));
    EXPECT_EQ(app->MainPage(), page);
}

// What the application object's setters and the navigator do to a real
// root page.
TEST_F(RootPage, TheApplicationsTextsReachTheRootPage)
{
    DocumentPage* page = ShowPage();

    // A title shows as it is; a server configuration by its first server's
    // name; a text that is neither leaves the page's own title.
    const struct
    {
        QString text, shown;
    } headers[] = {
        {QStringLiteral("Team A"), DocumentPage::HeaderPrefix + QStringLiteral("Team A")},
        {QStringLiteral("<ServerConfiguration><Server Name=\"demo\"><Option Key=\"ServerCertificate\">MIIC</Option>"
                        "</Server></ServerConfiguration>"),
         DocumentPage::HeaderPrefix + QStringLiteral("demo")},
        {QStringLiteral("<not a configuration"), DocumentPage::HeaderTitle},
    };
    for (const auto& header : headers) {
        App::SetHeaderText(header.text);
        EXPECT_EQ(page->HeaderLabel->text(), header.shown) << header.text.toStdString();
    }

    // Another account without a session: the action buttons wait for one.
    App::SetAccountText(QStringLiteral("other"));
    EXPECT_FALSE(page->ActionButtonsVisible());

    App::SetSignInText(QStringLiteral("token"));
    EXPECT_FALSE(page->BackButtonVisible());
    EXPECT_TRUE(page->ActionButtonsVisible());

    // Another account once signed in: the buttons stay, as when the session
    // comes after the account, and the signed-in user's documents show.
    App::SetAccountText(QStringLiteral("team"));
    EXPECT_TRUE(page->ActionButtonsVisible());
    EXPECT_TRUE(Shown(page->DocumentListPanel));
    EXPECT_FALSE(Shown(page->MessagePanel));

    // Signed out: the sign-in view, after the caller has returned.
    App::SetSignInText(QString());
    EXPECT_FALSE(Shown(page->AccountPanel));
    ASSERT_TRUE(test::WaitUntil([&] { return Shown(page->AccountPanel); }));
    EXPECT_TRUE(Shown(page->InfoPanel));
    EXPECT_FALSE(page->BackButtonVisible());

    App::RefreshRootPage();

    page->SetRequestText(QStringLiteral(""));
    App::Navigator().SetInteractiveMode(false);
    EXPECT_FALSE(page->InteractiveMode());
    EXPECT_EQ(viewOf(*page), requestView);
}

// The documents on the root page: the list draws its own light background
// under its tabs and messages (whatever name the page gives it), and every
// text it shows stands out from what it is drawn on, a list that could not
// be loaded (no service here) included.
TEST_F(RootPage, TheDocumentsDrawTheirOwnBackgroundAndEveryTextStandsOut)
{
    DocumentPage* page = ShowPage(QString(), {800, 700});
    App::SetSignInText(QStringLiteral("token"));
    App::SetAccountText(QStringLiteral("team"));
    ASSERT_TRUE(Shown(page->DocumentListPanel));
    DocumentListView* list = page->DocumentListPanel;
    ASSERT_TRUE(test::WaitUntil([&] { return Shown(list->FailureLabel) || Shown(list->EmptyLabel); }));
    ui::ForceLayout(app->Window());

    // Beside the tabs lies the list's own background.
    const QPoint besideTabs(list->width() - 4, list->TabBar->geometry().center().y());
    const QImage drawn = app->Window()->grab(QRect(list->mapTo(app->Window(), besideTabs), QSize(1, 1))).toImage();
    EXPECT_EQ(QColor(drawn.pixel(0, 0)), Palette::SectionColor);
    const QList<QWidget*> texts = test::ShownTexts(list);
    for (QWidget* each : texts)
        EXPECT_GE(test::DrawnTextContrast(each), Palette::MinimumContrast) << test::TextOf(each);
    EXPECT_GT(texts.size(), 3);
}

TEST_F(RootPage, TheBusyOverlayIsThePagesOnlyOverlayAndFollowsItsBusyState)
{
    DocumentPage* page = ShowPage();
    page->SetIsBusy(true);
    EXPECT_TRUE(page->BusyOverlay->isVisible());
    EXPECT_EQ(page->BusyIndicator->maximum(), 0) << "running";
    EXPECT_EQ(page->findChildren<ui::Overlay*>().size(), 1);

    page->SetIsBusy(false);
    EXPECT_FALSE(page->BusyOverlay->isVisible());
    EXPECT_NE(page->BusyIndicator->maximum(), 0) << "stopped";
}

} // namespace
