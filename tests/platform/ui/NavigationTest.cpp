/*
 * Drives page navigation, popups, modal pages and the busy overlay through a real Application and
 * its window, checking page order, appearing and disappearing notifications, input blocking and
 * page lifetime. Every test but one creates its Application first, because pushing a popup without
 * one throws. Pushes and pops are tasks that RunTask carries to their end before the next step.
 * Removed pages are deleted later from the event loop, so the tests watch them through a QPointer
 * and call flushDeletes before expecting it to be null.
 */
#include "platform/core/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/ModalNavigation.h"
#include "platform/ui/NavigationPage.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/PopupNavigation.h"
#include "support/RunTask.h"
#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace penmark;
using namespace penmark::ui;
using penmark::test::RecordingPage;

namespace {

// The page has no parent when it is returned; the caller hands it on to a navigation page.
RecordingPage* titled(const QString& title)
{
    auto* page = new RecordingPage;
    page->SetTitle(title);
    return page;
}

// Takes the first label found anywhere in the bar as its title, so a label placed before the title
// would break these checks. A bar without labels gives an empty string.
QString barTitle(NavigationPage& navigation)
{
    const auto labels = navigation.NavigationBar()->findChildren<QLabel*>();
    return labels.isEmpty() ? QString() : labels.first()->text();
}

// A main page holding one button and one text field, filling the window.
struct PageWithButton
{
    // The widgets are plain pointers and the struct has no destructor: button and field go under
    // page through the layout and SetContent, and page goes to the Application.
    ContentPage* page = new ContentPage;
    QPushButton* button = new QPushButton(QStringLiteral("below"));
    QLineEdit* field = new QLineEdit;
    int clicks = 0;

    PageWithButton()
    {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        button->setMinimumHeight(80);
        column->addWidget(button);
        column->addWidget(field);
        page->SetContent(content);
        // The lambda keeps this, so the struct must not be copied or moved and has to outlive any
        // click on the button.
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }

    // The click goes to the native window at the button's position, not to the button itself. Qt
    // then picks the widget on top at that point, so a popup or overlay covering the button gets
    // the click as it would from a real mouse. The window must already be shown and laid out for
    // the position to be right.
    void clickThroughWindow(QWidget* window)
    {
        const QPoint centre = button->mapTo(window, button->rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centre);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(NavigationPage, PushAndPopMoveThroughTheStack)
{
    Application app;
    auto* root = titled(QStringLiteral("Root"));
    auto* navigation = new NavigationPage(root);
    app.SetMainPage(navigation);
    EXPECT_EQ(root->events, QStringList{QStringLiteral("appearing")});
    // The window is not shown in this test, so isVisible would be false for everything.
    // isVisibleTo asks whether the button would show if navigation did.
    EXPECT_FALSE(navigation->BackButton()->isVisibleTo(navigation));
    EXPECT_EQ(barTitle(*navigation), QStringLiteral("Root"));

    auto* second = titled(QStringLiteral("Second"));
    auto* third = titled(QStringLiteral("Third"));
    test::RunTask(navigation->PushAsync(second));
    test::RunTask(navigation->PushAsync(third));
    EXPECT_EQ(navigation->CurrentPage(), third);
    EXPECT_EQ(navigation->NavigationStack(), (QList<ContentPage*>{root, second, third}));
    EXPECT_EQ(second->Navigation(), navigation);
    EXPECT_EQ(barTitle(*navigation), QStringLiteral("Third"));
    EXPECT_TRUE(navigation->BackButton()->isVisibleTo(navigation));
    // Second appeared when it was pushed and disappeared when third covered it; setting the title
    // or reading the stack adds no events.
    EXPECT_EQ(second->events, (QStringList{QStringLiteral("appearing"), QStringLiteral("disappearing")}));
    third->SetTitle(QStringLiteral("Renamed"));
    EXPECT_EQ(barTitle(*navigation), QStringLiteral("Renamed"));

    // Popping deletes the page, so the test must not touch third after this; the QPointer turns
    // null once the page is gone.
    QPointer<RecordingPage> popped = third;
    navigation->BackButton()->click();
    // The click only starts the pop and gives no task to wait for, so the test polls until second
    // is current again.
    ASSERT_TRUE(test::WaitUntil([&] { return navigation->CurrentPage() == second; }));
    EXPECT_EQ(second->events.last(), QStringLiteral("appearing"));
    test::flushDeletes();
    EXPECT_FALSE(popped);

    test::RunTask(navigation->PopAsync());
    EXPECT_EQ(navigation->NavigationStack(), QList<ContentPage*>{root});
    EXPECT_EQ(root->events.last(), QStringLiteral("appearing"));
    test::RunTask(navigation->PopAsync());
    EXPECT_EQ(navigation->CurrentPage(), root) << "the root stays";
}

TEST(NavigationPage, APageCanHideTheBar)
{
    Application app;
    auto* root = new ContentPage;
    // The setting belongs to the page and may be made before any navigation page holds it. The
    // later calls show that changing it on the current page takes effect at once.
    NavigationPage::SetHasNavigationBar(root, false);
    auto* navigation = new NavigationPage(root);
    app.SetMainPage(navigation);
    EXPECT_FALSE(navigation->NavigationBar()->isVisibleTo(navigation));

    auto* shown = new ContentPage;
    test::RunTask(navigation->PushAsync(shown));
    EXPECT_TRUE(navigation->NavigationBar()->isVisibleTo(navigation));
    NavigationPage::SetHasNavigationBar(shown, false);
    EXPECT_FALSE(navigation->NavigationBar()->isVisibleTo(navigation));
    NavigationPage::SetHasNavigationBar(shown, true);
    EXPECT_TRUE(navigation->NavigationBar()->isVisibleTo(navigation));
}

TEST(PopupNavigation, APopupBlocksInputBelowUntilPopped)
{
    Application app;
    PageWithButton below;
    app.SetMainPage(below.page);
    QWidget* window = app.Window();
    window->resize(400, 300);
    window->show();
    // Mouse events sent to the native window need it to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    below.clickThroughWindow(window);
    // This first click proves that the position hits the button, so a count that stays at 1 later
    // means the popup blocked the click, not that the click missed.
    ASSERT_EQ(below.clicks, 1) << "the click reaches the button without a popup";
    below.field->setFocus();

    auto* popup = new RecordingPage;
    auto* close = new QPushButton(QStringLiteral("close"), popup);
    close->move(5, 5);
    test::RunTask(PopupNavigation::PushAsync(popup));
    EXPECT_EQ(PopupNavigation::PopupStack(), QList<ContentPage*>{popup});
    EXPECT_EQ(popup->events, QStringList{QStringLiteral("appearing")});

    below.clickThroughWindow(window);
    // QTest sends these keys straight to the named widget, whatever has the focus. The popup must
    // therefore stop events bound for widgets below it; holding the focus alone would not pass.
    // Space would otherwise count as a click on the button.
    QTest::keyClicks(below.field, QStringLiteral("typed"));
    QTest::keyClick(below.button, Qt::Key_Space);
    EXPECT_EQ(below.clicks, 1) << "input reached the page under the popup";
    EXPECT_TRUE(below.field->text().isEmpty());

    int closeClicks = 0;
    QObject::connect(close, &QPushButton::clicked, [&] { ++closeClicks; });
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(closeClicks, 1) << "the popup's own content takes input";

    // A new main page appears under the popup, not over it.
    PageWithButton replaced;
    app.SetMainPage(replaced.page);
    QCoreApplication::processEvents();
    replaced.clickThroughWindow(window);
    // The replacement page's button has its own counter, so 0 here and 1 after the popup is
    // removed show that the same click is first blocked and then let through.
    EXPECT_EQ(replaced.clicks, 0);

    QPointer<RecordingPage> gone = popup;
    test::RunTask(PopupNavigation::RemovePageAsync(popup));
    EXPECT_TRUE(PopupNavigation::PopupStack().isEmpty());
    replaced.clickThroughWindow(window);
    EXPECT_EQ(replaced.clicks, 1);
    test::flushDeletes();
    EXPECT_FALSE(gone);
}

TEST(PopupNavigation, APopupKeepsTheKeyboardFocusUntilPopped)
{
    Application app;
    PageWithButton below;
    app.SetMainPage(below.page);
    QWidget* window = app.Window();
    window->resize(400, 300);
    window->show();
    window->activateWindow();
    // QApplication::focusWidget is null while no window of the application is active, so the focus
    // checks below depend on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    below.field->setFocus();

    // Two buttons, with the page below before and after them in the
    // window's focus chain.
    auto* popup = new ContentPage;
    auto* content = new QWidget;
    auto* row = new QVBoxLayout(content);
    auto* first = new QPushButton(QStringLiteral("first"));
    auto* second = new QPushButton(QStringLiteral("second"));
    row->addWidget(first);
    row->addWidget(second);
    popup->SetContent(content);
    test::RunTask(PopupNavigation::PushAsync(popup));
    // Right after the push the focus may rest on a widget inside the popup or on the popup's
    // parent; the first Tab then has to land on one of the buttons.
    ASSERT_TRUE(popup->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == popup->parentWidget())
        << "showing the popup took the focus from the page below";

    const auto inPopup = [&] {
        QWidget* focused = QApplication::focusWidget();
        return focused == first || focused == second;
    };
    // Five presses over two buttons pass the end of the chain in both directions, for example
    // first, second, first, second, first. Leaving the popup at either end would reach the page
    // below and fail inPopup.
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        QSet<QWidget*> visited;
        for (int press = 0; press < 5; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            ASSERT_TRUE(inPopup()) << "Tab " << press + 1 << (modifiers ? " with Shift" : "") << " reached "
                                   << qPrintable(QApplication::focusWidget()->metaObject()->className());
            visited.insert(QApplication::focusWidget());
        }
        // Staying inside the popup is not enough: a focus stuck on one button would give a size of
        // 1.
        EXPECT_EQ(visited.size(), 2) << "Tab goes round the popup's buttons";
    }

    // Focus given to the page below comes back to the popup.
    below.field->setFocus();
    EXPECT_TRUE(inPopup());
    // The keys go to whichever widget has the focus, as real typing would, so text in the field
    // would mean that setFocus had won.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
    EXPECT_TRUE(below.field->text().isEmpty());

    // Popped, the popup gives the focus back to where it was.
    test::RunTask(PopupNavigation::RemovePageAsync(popup));
    EXPECT_EQ(QApplication::focusWidget(), below.field);
    below.button->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), below.button) << "the page below takes the focus again";
}

TEST(PopupNavigation, RemovingAPageTakesOnlyThatPageAndMayBeRepeated)
{
    Application app;
    app.SetMainPage(new ContentPage);
    auto* lower = new RecordingPage;
    auto* upper = new RecordingPage;
    int lowerGone = 0;
    // The count is kept outside the page because removal deletes lower, after which its own events
    // list could not be read.
    QObject::connect(lower, &ContentPage::Disappearing, [&] { ++lowerGone; });
    auto* upperButton = new QPushButton(QStringLiteral("upper"), upper);
    int upperClicks = 0;
    QObject::connect(upperButton, &QPushButton::clicked, [&] { ++upperClicks; });
    app.Window()->resize(300, 200);
    app.Window()->show();
    test::RunTask(PopupNavigation::PushAsync(lower));
    test::RunTask(PopupNavigation::PushAsync(upper));
    QCoreApplication::processEvents();
    const QPoint onButton = upperButton->mapTo(app.Window(), upperButton->rect().center());
    // childAt checks the stacking order, while the click below is sent directly to the button and
    // checks that the lower popup does not filter it. Each can fail without the other.
    EXPECT_EQ(app.Window()->childAt(onButton), upperButton) << "the popup below rose over the one above";
    QTest::mouseClick(upperButton, Qt::LeftButton);
    EXPECT_EQ(upperClicks, 1) << "the popup below kept the input from the one above";

    test::RunTask(PopupNavigation::RemovePageAsync(lower));
    EXPECT_EQ(PopupNavigation::PopupStack(), QList<ContentPage*>{upper});
    EXPECT_EQ(lowerGone, 1);
    // Upper was on top all along, so removing the page beneath it must not make it appear a second
    // time.
    EXPECT_EQ(upper->events, QStringList{QStringLiteral("appearing")});

    // A second request for the same page leaves the page above it alone.
    test::RunTask(PopupNavigation::RemovePageAsync(lower));
    EXPECT_EQ(PopupNavigation::PopupStack(), QList<ContentPage*>{upper});
    test::RunTask(PopupNavigation::PopAllAsync());
}

TEST(PopupNavigation, NeedsAnApplication)
{
    auto* page = new ContentPage;
    EXPECT_THROW(test::RunTask(PopupNavigation::PushAsync(page)), Error);
    // The failed push did not take the page over, so the test still owns it.
    delete page;
}

TEST(ModalNavigation, AModalPageCoversThePageBelowUntilPopped)
{
    Application app;
    auto* root = titled(QStringLiteral("Root"));
    auto* navigation = new NavigationPage(root);
    app.SetMainPage(navigation);
    // Drops the "appearing" from SetMainPage so that the lists below hold only what the modal
    // pages cause.
    root->events.clear();

    auto* first = new RecordingPage;
    auto* second = new RecordingPage;
    test::RunTask(ModalNavigation::PushModalAsync(first));
    test::RunTask(ModalNavigation::PushModalAsync(second));
    EXPECT_EQ(ModalNavigation::ModalStack(), (QList<ContentPage*>{first, second}));
    EXPECT_TRUE(second->autoFillBackground()) << "a modal page is opaque";
    // Root hears of it once, when first covers it, even though it sits inside a navigation page.
    // Pushing second covers first, not root, so root gets no further event.
    EXPECT_EQ(root->events, QStringList{QStringLiteral("disappearing")});
    EXPECT_EQ(first->events, (QStringList{QStringLiteral("appearing"), QStringLiteral("disappearing")}));

    QPointer<RecordingPage> gone = second;
    test::RunTask(ModalNavigation::PopModalAsync());
    EXPECT_EQ(ModalNavigation::ModalStack(), QList<ContentPage*>{first});
    EXPECT_EQ(first->events.last(), QStringLiteral("appearing"));
    test::RunTask(ModalNavigation::PopModalAsync());
    // Root appears only when the last modal page goes; the pop before it uncovered first instead.
    EXPECT_EQ(root->events, (QStringList{QStringLiteral("disappearing"), QStringLiteral("appearing")}));
    test::RunTask(ModalNavigation::PopModalAsync()); // nothing left: nothing happens
    EXPECT_EQ(root->events.size(), 2);
    test::flushDeletes();
    EXPECT_FALSE(gone);
}

TEST(ModalNavigation, RemovingAPageUncoversOnlyWhenItWasOnTop)
{
    Application app;
    auto* root = new RecordingPage;
    app.SetMainPage(root);
    auto* first = new RecordingPage;
    auto* second = new RecordingPage;
    test::RunTask(ModalNavigation::PushModalAsync(first));
    test::RunTask(ModalNavigation::PushModalAsync(second));
    // Clears both the "appearing" from SetMainPage and the "disappearing" from the first push.
    root->events.clear();

    // Takes a page from the middle: second stays on top, so nothing comes into view and no page is
    // told that it appears.
    test::RunTask(ModalNavigation::RemovePageAsync(first));
    EXPECT_EQ(ModalNavigation::ModalStack(), QList<ContentPage*>{second});
    EXPECT_TRUE(root->events.isEmpty()) << "the root is still covered";
    test::RunTask(ModalNavigation::RemovePageAsync(first));
    EXPECT_EQ(ModalNavigation::ModalStack(), QList<ContentPage*>{second}) << "a second request removes nothing";

    test::RunTask(ModalNavigation::RemovePageAsync(second));
    EXPECT_TRUE(ModalNavigation::ModalStack().isEmpty());
    // Now the top page goes and the stack is empty, so root is uncovered exactly once over both
    // removals.
    EXPECT_EQ(root->events, QStringList{QStringLiteral("appearing")});
}

TEST(ContentPage, BusyOverlaySwallowsInput)
{
    Application app;
    PageWithButton below;
    app.SetMainPage(below.page);
    app.Window()->resize(400, 300);
    app.Window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.Window()));

    // The overlay takes the click at the button's position. The same click after SetIsBusy(false)
    // counts once, which shows that the blocked one was dropped, not held back and delivered
    // later.
    below.page->SetIsBusy(true);
    below.clickThroughWindow(app.Window());
    EXPECT_EQ(below.clicks, 0);
    below.page->SetIsBusy(false);
    below.clickThroughWindow(app.Window());
    EXPECT_EQ(below.clicks, 1);
}
