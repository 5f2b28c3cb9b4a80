// The root page's layout: what each orientation switches, that the sign-in
// view and the document list are made only when first used, in their
// places, and that the sign-in and information panels sit side by side in
// landscape and stack in portrait in a real window.
#include "PageFixture.h"

#include "app/pages/PageStyle.h"
#include "app/pages/account/AccountView.h"
#include "app/pages/lists/DocumentListPage.h"
#include "app/pages/lists/DocumentListView.h"
#include "app/shell/App.h"
#include "platform/ui/NavigationPage.h"
#include "platform/ui/StackLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>

using namespace penmark;
using penmark::test::PageTest;
using penmark::test::Shown;

namespace {

// What the orientations switch.
struct Arrangement
{
    bool contentRow;
    bool headerRow;
    int listMode;
    int messageSize;
    int infoTitleSize;
    bool infoLabels;
    ui::LayoutOptions infoOptions;
    ui::LayoutOptions accountOptions;
    int lastListMode; // -1: no list page open
    bool operator==(const Arrangement&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Arrangement& a)
{
    return out << "content row " << a.contentRow << ", header row " << a.headerRow << ", list " << a.listMode
               << ", message " << a.messageSize << ", info title " << a.infoTitleSize << ", info labels "
               << a.infoLabels << ", info expands " << a.infoOptions.Expands << ", account expands "
               << a.accountOptions.Expands << ", list page " << a.lastListMode;
}

Arrangement arrangementOf(const DocumentPage& page)
{
    ui::StackLayout* content = ui::StackLayout::Of(page.ContentPanel);
    return {content->Orientation() == Qt::Horizontal,
            ui::StackLayout::Of(page.HeaderPanel)->Orientation() == Qt::Horizontal,
            page.DocumentListPanel->LayoutMode(),
            page.MessageLabel->font().pixelSize(),
            page.InfoTitleLabel->font().pixelSize(),
            Shown(page.InfoTitleLabel) && Shown(page.InfoTextLabel),
            content->HorizontalOptions(page.InfoPanel),
            content->HorizontalOptions(page.AccountPanel),
            page.LastDocumentListPage ? page.LastDocumentListPage->LayoutMode() : -1};
}

enum class Expect
{
    Landscape,
    Portrait,
    AsBuilt,
};

Arrangement expected(Expect which, bool withList)
{
    switch (which) {
    case Expect::Landscape:
        return {true, true, 1, 22, 35, true, PageStyle::OptionL, PageStyle::OptionL, withList ? 1 : -1};
    case Expect::Portrait:
        return {false, false, 0, 13, 19, false, PageStyle::OptionP, PageStyle::OptionV, withList ? 0 : -1};
    case Expect::AsBuilt:
        break;
    }
    return {true, false, 0, 16, 24, true, PageStyle::OptionL, PageStyle::OptionL, withList ? 0 : -1};
}

using RootPageLayout = PageTest;

TEST_F(RootPageLayout, EachOrientationSwitchesItsLayoutAndEqualOrUnmeasuredSidesNothing)
{
    const QSize landscape(800, 500);
    const QSize portrait(500, 800);
    const QSize square(600, 600);
    const struct
    {
        const char* name;
        std::optional<QSize> from;
        std::optional<QSize> to;
        Expect result;
    } cases[] = {
        {"portrait to landscape", portrait, landscape, Expect::Landscape},
        {"landscape to portrait", landscape, portrait, Expect::Portrait},
        {"landscape to equal sides", landscape, square, Expect::Landscape},
        {"portrait to equal sides", portrait, square, Expect::Portrait},
        {"not measured yet", std::nullopt, std::nullopt, Expect::AsBuilt},
    };
    for (const bool withList : {false, true}) {
        for (const auto& c : cases) {
            DocumentPage page;
            std::unique_ptr<DocumentListPage> list;
            if (withList) {
                list = std::make_unique<DocumentListPage>(false, false);
                page.LastDocumentListPage = list.get();
            }
            for (const auto& size : {c.from, c.to}) {
                if (size)
                    page.resize(*size);
                page.OnPageSizeChanged();
            }
            EXPECT_EQ(arrangementOf(page), expected(c.result, withList)) << c.name << (withList ? ", list open" : "");
        }
    }
}

// The page paints without the sign-in view and the document list; each is
// made when first used, hidden, and in the content the sign-in view comes
// before the document list whichever is made first.
TEST_F(RootPageLayout, TheSignInViewAndTheDocumentListAreMadeOnFirstUseInTheirPlaces)
{
    DocumentPage* shown = ShowPage(QString(), {900, 600});
    QCoreApplication::processEvents();
    EXPECT_EQ(shown->findChild<AccountView*>(), nullptr);
    EXPECT_EQ(shown->findChild<DocumentListView*>(), nullptr);

    for (const bool listFirst : {false, true}) {
        DocumentPage page;
        QWidget* first = listFirst ? static_cast<QWidget*>(page.DocumentListPanel) : page.AccountPanel;
        QWidget* second = listFirst ? static_cast<QWidget*>(page.AccountPanel) : page.DocumentListPanel;
        ui::StackLayout* content = ui::StackLayout::Of(page.ContentPanel);
        const int account = content->indexOf(page.AccountPanel);
        const int list = content->indexOf(page.DocumentListPanel);
        EXPECT_GE(account, 0) << "list first " << listFirst;
        EXPECT_EQ(list, account + 1) << "list first " << listFirst;
        EXPECT_FALSE(Shown(first) || Shown(second)) << "list first " << listFirst;
        EXPECT_EQ(page.findChildren<AccountView*>().size(), 1);
        EXPECT_EQ(page.findChildren<DocumentListView*>().size(), 1);
        EXPECT_EQ(content->HorizontalOptions(page.DocumentListPanel), PageStyle::OptionE) << "list first " << listFirst;
    }
}

// In a real window: the panels that ShowAccountView shows are laid out for
// the window's size as they show (side by side in a wide window, stacked in
// a narrow one), and the size-changed event switches them when the window
// turns. The information panel, collapsed value and all, shows at its
// content's height.
TEST_F(RootPageLayout, TheSignInPanelsSitSideBySideInAWideWindowAndStackInANarrowOne)
{
    const auto sideBySide = [](DocumentPage* page) {
        const QRect info = page->InfoPanel->geometry();
        const QRect account = page->AccountPanel->geometry();
        return ui::StackLayout::Of(page->ContentPanel)->Orientation() == Qt::Horizontal && info.height() > 0 &&
               info.right() <= account.left() && info.top() == account.top() &&
               std::abs(info.width() - account.width()) <= 1;
    };
    const auto stacked = [](DocumentPage* page) {
        return ui::StackLayout::Of(page->ContentPanel)->Orientation() == Qt::Vertical &&
               page->AccountPanel->geometry().top() >= page->InfoPanel->geometry().bottom() &&
               page->AccountPanel->width() == page->ContentPanel->width();
    };

    DocumentPage* page = ShowPage(QString(), {900, 600});
    // An earlier session's list is on the page: the sign-in does not stand over it.
    page->DocumentListPanel->show();
    page->ShowAccountView();
    ASSERT_TRUE(test::WaitUntil([&] { return Shown(page->AccountPanel); }));
    EXPECT_TRUE(page->DocumentListPanel->isHidden());
    // Side by side as they show, without the window changing its size.
    EXPECT_EQ(ui::StackLayout::Of(page->ContentPanel)->Orientation(), Qt::Horizontal);
    EXPECT_TRUE(test::WaitUntil([&] { return sideBySide(page); }));
    EXPECT_TRUE(page->InfoTitleLabel->isVisible());
    EXPECT_GT(page->InfoTitleLabel->height(), 0);

    app->Window()->resize(500, 900);
    ASSERT_TRUE(test::WaitUntil([&] { return page->height() == 900 && stacked(page); }));
    // The information panel's texts are hidden in portrait: the sign-in
    // starts at the top instead of under an empty half of the page.
    EXPECT_TRUE(test::WaitUntil([&] { return page->AccountPanel->geometry().top() < 40; }))
        << "the sign-in starts " << page->AccountPanel->geometry().top() << " px down";

    app->Window()->resize(1000, 600);
    EXPECT_TRUE(test::WaitUntil([&] { return page->width() == 1000 && sideBySide(page); }));

    // A narrow window: stacked as they show.
    DocumentPage* narrow = ShowPage(QString(), {390, 844});
    narrow->ShowAccountView();
    ASSERT_TRUE(test::WaitUntil([&] { return Shown(narrow->AccountPanel); }));
    EXPECT_EQ(ui::StackLayout::Of(narrow->ContentPanel)->Orientation(), Qt::Vertical);
    EXPECT_TRUE(test::WaitUntil([&] { return stacked(narrow); }));
}

// Typing starts in the sign-in's first empty entry when the view shows.
TEST_F(RootPageLayout, TypingStartsInTheFirstEmptyEntryOfTheSignIn)
{
    for (const bool nameKept : {false, true}) {
        DocumentPage* page = ShowPage(QString(), {800, 600});
        if (nameKept)
            page->AccountPanel->UserNameEntry->setText(QStringLiteral("ann"));
        page->ShowAccountView();
        ASSERT_TRUE(test::WaitUntil([&] { return Shown(page->AccountPanel); }));
        const QWidget* expected = nameKept ? page->AccountPanel->PasswordEntry : page->AccountPanel->UserNameEntry;
        EXPECT_EQ(app->Window()->focusWidget(), expected) << "name kept " << nameKept;
    }

    // Shown while the document list page was on the screen (the session
    // ended there), and the person goes back with a click on Back.
    DocumentPage* root = App::RootPage();
    app->SetMainPage(root);
    auto* list = new DocumentListPage(false, false);
    app->SetMainPage(new ui::NavigationPage(list));
    root->AccountPanel->UserNameEntry->clear();
    root->ShowAccountView();
    ASSERT_TRUE(test::WaitUntil([&] { return !root->AccountPanel->isHidden(); }));
    list->BackButton->setFocus(Qt::MouseFocusReason);
    App::ShowRootPage(false);
    ASSERT_EQ(app->MainPage(), root);
    EXPECT_EQ(app->Window()->focusWidget(), root->AccountPanel->UserNameEntry);
}

} // namespace
