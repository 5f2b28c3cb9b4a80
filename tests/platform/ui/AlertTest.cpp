/*
 * Follows an alert from a page's DisplayAlert call to the answer that resumes the waiting
 * coroutine. The first two tests replace the presenter with a scripted one and check the order of
 * events; the others open real dialogs and press their buttons or keys, or delete the window
 * below. Since answers arrive through the event loop, the tests start a task, wait for a condition
 * with WaitUntil, act, and wait again.
 */
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Application.h"
#include "platform/ui/ContentPage.h"
#include "platform/ui/MessageBoxAlertPresenter.h"
#include "support/RunTask.h"
#include "support/ScriptedAlertPresenter.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace penmark;
using namespace penmark::ui;

namespace {

// Shows a two-button alert and then a one-button alert, noting in trail when each has been
// answered. A caller can thus tell from the length of trail how far the coroutine has come. Both
// references must outlive the task.
QCoro::Task<void> askTwice(ContentPage& page, QStringList& trail)
{
    const bool accepted = co_await page.DisplayAlert(QStringLiteral("Delete"), QStringLiteral("Really?"),
                                                     QStringLiteral("Yes"), QStringLiteral("No"));
    trail << (accepted ? QStringLiteral("accepted") : QStringLiteral("declined"));
    // The one-button form gives no choice, so its result is not used.
    co_await page.DisplayAlert(QStringLiteral("Done"), QStringLiteral("<b>x</b>"), QStringLiteral("OK"));
    trail << QStringLiteral("dismissed");
}

// Waits until a visible AlertDialog is among the top-level widgets and returns it, or null if the
// wait ends first, so callers check the result before using it. If several were visible, the last
// one in the list would be returned.
AlertDialog* openAlert()
{
    AlertDialog* found = nullptr;
    test::WaitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<AlertDialog*>(widget); box && box->isVisible())
                found = box;
        }
        return found != nullptr;
    });
    return found;
}

} // namespace

TEST(DisplayAlert, CompletesOnlyAfterTheAnswer)
{
    Application app;
    auto presenter = test::ScriptedAlertPresenter::Install();
    auto* page = new ContentPage;
    app.SetMainPage(page);
    QStringList trail;
    bool done = false;
    // The lambda is kept in a variable because its coroutine reaches the captures through the
    // lambda object, which must still exist whenever the coroutine resumes.
    auto run = [&]() -> QCoro::Task<void> {
        co_await askTwice(*page, trail);
        done = true;
    };
    auto task = run();

    ASSERT_TRUE(test::WaitUntil([&] { return presenter->PendingCount() == 1; }));
    // Gives a coroutine that failed to wait the chance to run on and put something in trail before
    // the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(trail.isEmpty());
    ASSERT_TRUE(presenter->Answer(true));
    // The pending count is 1 both before and after this answer, so the size of trail is needed to
    // show that it is now the second alert that waits.
    ASSERT_TRUE(test::WaitUntil([&] { return presenter->PendingCount() == 1 && trail.size() == 1; }));
    EXPECT_EQ(trail, QStringList{QStringLiteral("accepted")});
    EXPECT_FALSE(done);

    // The value does not matter for an alert with a single button; any answer lets the coroutine
    // finish.
    ASSERT_TRUE(presenter->Answer(false));
    ASSERT_TRUE(test::WaitUntil([&] { return done; }));
    EXPECT_EQ(trail, (QStringList{QStringLiteral("accepted"), QStringLiteral("dismissed")}));

    const auto& alerts = presenter->Alerts();
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[0].Request.Accept, QStringLiteral("Yes"));
    EXPECT_EQ(alerts[0].Request.Cancel, QStringLiteral("No"));
    EXPECT_EQ(alerts[0].Page, page);
    // An alert with one button carries its text in Cancel and has no Accept at all.
    EXPECT_FALSE(alerts[1].Request.Accept.has_value());
    // Texts gives title and message joined by a bar, with the markup left as it was.
    EXPECT_EQ(presenter->Texts().last(), QStringLiteral("Done|<b>x</b>"));
}

TEST(DisplayAlert, ScriptedAnswersAreUsedInOrder)
{
    Application app;
    auto presenter = test::ScriptedAlertPresenter::Install();
    // One scripted answer for two alerts: the first is declined without waiting and the second is
    // held.
    presenter->Script({false});
    auto* page = new ContentPage;
    app.SetMainPage(page);
    QStringList trail;
    auto task = askTwice(*page, trail);
    ASSERT_TRUE(test::WaitUntil([&] { return presenter->PendingCount() == 1; }));
    EXPECT_EQ(trail, QStringList{QStringLiteral("declined")}) << "the unscripted second alert waits for an answer";
    presenter->Answer(false);
    ASSERT_TRUE(test::WaitUntil([&] { return trail.size() == 2; }));

    // With holding switched off, alerts beyond the script get the default answer at once, so the
    // whole coroutine can be run to its end without calling Answer.
    presenter->SetHoldUnscripted(false);
    presenter->SetDefaultAnswer(true);
    trail.clear();
    test::RunTask(askTwice(*page, trail));
    EXPECT_EQ(trail, (QStringList{QStringLiteral("accepted"), QStringLiteral("dismissed")}));
}

// The answer follows the way the alert was closed: either button, or the
// keyboard (Enter presses the accepting button, Escape cancels).
TEST(MessageBoxAlertPresenter, ShowsPlainTextAndAnswersWithTheChosenButton)
{
    // One way to close the dialog, with the answer it has to give.
    struct Way
    {
        const char* name;
        QString button; // clicked; empty: the key is pressed
        Qt::Key key;
        bool answer;
    };
    const Way ways[] = {
        {"accept button", QStringLiteral("Yes"), Qt::Key_unknown, true},
        {"cancel button", QStringLiteral("No"), Qt::Key_unknown, false},
        {"Enter", {}, Qt::Key_Return, true},
        {"Escape", {}, Qt::Key_Escape, false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Application, page and window are made anew for each way, so no dialog or focus is
        // carried over from the one before.
        Application app;
        auto* page = new ContentPage;
        app.SetMainPage(page);
        app.Window()->show();
        bool answered = false;
        // Starts as the opposite of what is expected, so the final check fails unless the alert
        // really delivered its answer.
        bool answer = !way.answer;
        auto run = [&]() -> QCoro::Task<void> {
            answer = co_await page->DisplayAlert(QStringLiteral("Title"), QStringLiteral("<b>bold</b>"),
                                                 QStringLiteral("Yes"), QStringLiteral("No"));
            answered = true;
        };
        auto task = run();
        AlertDialog* box = openAlert();
        ASSERT_NE(box, nullptr);
        // The title shows in the box itself, in bold above the message (a
        // title bar may cut it or be missing); both are plain text.
        auto* title = box->findChild<QLabel*>(QStringLiteral("AlertTitle"));
        auto* message = box->findChild<QLabel*>(QStringLiteral("AlertMessage"));
        ASSERT_TRUE(title && message);
        EXPECT_EQ(title->text(), QStringLiteral("Title"));
        EXPECT_EQ(message->text(), QStringLiteral("<b>bold</b>"));
        EXPECT_TRUE(title->font().bold());
        EXPECT_EQ(title->textFormat(), Qt::PlainText);
        EXPECT_EQ(message->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Title"));
        // Window modality blocks the alert's own window and its parents, not every window of the
        // application.
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_FALSE(answered);
        if (way.button.isEmpty()) {
            // The key goes to the dialog itself and not to a button, so this tests the dialog's
            // own handling of Enter and Escape.
            QTest::keyClick(box, way.key);
        } else {
            QPushButton* chosen = nullptr;
            // Buttons are found by their text, which is what the caller passed to DisplayAlert.
            for (QPushButton* button : box->findChildren<QPushButton*>()) {
                if (button->text() == way.button)
                    chosen = button;
            }
            ASSERT_NE(chosen, nullptr);
            chosen->click();
        }
        ASSERT_TRUE(test::WaitUntil([&] { return answered; }));
        EXPECT_EQ(answer, way.answer);
    }
}

// Uses the presenter directly on a plain widget, without an Application or a page.
TEST(MessageBoxAlertPresenter, ClosingTheWindowUnderTheAlertCountsAsCancel)
{
    auto* window = new QWidget;
    window->show();
    MessageBoxAlertPresenter presenter;
    bool answered = false;
    // Starts as true so that the false expected at the end must come from the cancelled alert.
    bool answer = true;
    auto run = [&]() -> QCoro::Task<void> {
        answer = co_await presenter.ShowAlertAsync(window, AlertRequest{QStringLiteral("t"), QStringLiteral("m"),
                                                                        QStringLiteral("Yes"), QStringLiteral("No"), {}});
        answered = true;
    };
    auto task = run();
    ASSERT_NE(openAlert(), nullptr);
    // The alert is still open here. The waiting coroutine must be resumed with the cancel answer
    // and not left suspended when its window goes.
    delete window;
    ASSERT_TRUE(test::WaitUntil([&] { return answered; }));
    EXPECT_FALSE(answer);
}

// An alert with details shows them in a read-only text area (plain text,
// kept whole), and still answers with the button chosen.
TEST(MessageBoxAlertPresenter, ShowsDetailsReadOnlyInAScrollableArea)
{
    Application app;
    auto* page = new ContentPage;
    app.SetMainPage(page);
    app.Window()->show();
    // 500 lines are far more than the area can show at once, which the scroll bar check below
    // depends on. The tags would vanish from the text if it were read as rich text.
    QString details;
    for (int line = 0; line < 500; ++line)
        details += QStringLiteral("<b>line %1</b>\n").arg(line);
    bool answered = false;
    bool answer = false;
    auto run = [&]() -> QCoro::Task<void> {
        AlertRequest request{QStringLiteral("Logs"), QStringLiteral("Newest first"), QStringLiteral("Share"),
                             QStringLiteral("Close"), details};
        answer = co_await page->DisplayAlert(std::move(request));
        answered = true;
    };
    auto task = run();

    QPlainTextEdit* area = nullptr;
    // Finds the dialog by its title and takes the text area inside it; area stays null until both
    // exist.
    ASSERT_TRUE(test::WaitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->windowTitle() == QStringLiteral("Logs"))
                area = widget->findChild<QPlainTextEdit*>();
        }
        return area != nullptr;
    }));
    EXPECT_TRUE(area->isReadOnly());
    // Equality covers the tags, the full length and the final line break.
    EXPECT_EQ(area->toPlainText(), details);
    // A maximum above zero means that part of the text lies outside the view and can be scrolled
    // to.
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);

    QPushButton* share = nullptr;
    // The area's window is the dialog, so the search covers that dialog's buttons alone.
    for (auto* button : area->window()->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Share"))
            share = button;
    }
    ASSERT_NE(share, nullptr);
    share->click();
    ASSERT_TRUE(test::WaitUntil([&] { return answered; }));
    EXPECT_TRUE(answer);
}
