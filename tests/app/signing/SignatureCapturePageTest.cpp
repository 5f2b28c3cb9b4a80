// The signature capture page in handwriting mode: what it hands back, when,
// and which page it closes.
#include "CaptureFixture.h"
#include "host/widget/PadFixtures.h"

#include <QApplication>
#include <QImage>
#include <QSet>
#include <QWindow>

#include <functional>

using namespace penmark;
using namespace penmark::test;

namespace {

// Sends three events: down, a move to the midpoint, and up. From (20, 20) to (120, 60) the move
// lands on (70, 40), so one stroke makes the three points that the tests count.
void drawStroke(host::InkPresenter* pad, QPointF from, QPointF to)
{
    PenDriver pen(PenDriver::Device::Touch, pad);
    pen.Down(from);
    pen.Move((from + to) / 2);
    pen.Up(to);
}

} // namespace

// How the page is shown: as a popup, or as a modal page.
struct Navigation
{
    const char* name;
    // Plain function pointers, so one test body can push pages and read the stack for either kind
    // of navigation.
    QCoro::Task<void> (*push)(ui::ContentPage*);
    QList<ui::ContentPage*> (*stack)();
};

class CaptureShownAs : public CaptureFixture, public testing::WithParamInterface<Navigation>
{
};

TEST_P(CaptureShownAs, DrawingThenDoneHandsBackPointsAndImageOnceAndClosesOnlyThisPage)
{
    const Navigation& shownAs = GetParam();
    // Stays under the capture page during the whole test. If the page closed twice, this one would
    // go too.
    auto* below = new ui::ContentPage;
    RunTask(shownAs.push(below));
    auto* page = new SignatureCapturePage(QStringLiteral("Lease contract"), QStringLiteral("ref-1"), false);
    RunTask(shownAs.push(page));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(page->SignaturePad->ItemTag, QVariant(QStringLiteral("ref-1")));
    ASSERT_NE(pad(page), nullptr);
    drawStroke(pad(page), {20, 20}, {120, 60});

    // No events are processed between the two clicks, so the page still exists when the second one
    // comes.
    click(page, "DoneButton");
    // A cancel that arrives before the page has gone changes nothing.
    click(page, "CancelButton");

    // Two clicks, one result: the first one decides, and the later cancel must neither replace it
    // nor add an empty one.
    ASSERT_EQ(senders.size(), 1);
    EXPECT_EQ(senders.first(), page);
    ASSERT_TRUE(results.first().has_value());
    const SignatureResult& result = *results.first();
    ASSERT_TRUE(result.Points.has_value());
    // One point each for down, move and up.
    EXPECT_EQ(result.Points->size(), 3);
    // A finger reports no pressure, which the points carry as -1.
    EXPECT_EQ(result.Points->last().Pressure, -1);
    EXPECT_EQ(result.InputType, QStringLiteral("finger"));
    QImage image;
    EXPECT_TRUE(image.loadFromData(result.Image, "PNG"));
    EXPECT_TRUE(page->Result.has_value());

    // The close was asked for twice and runs after the handler: the page
    // below stays.
    EXPECT_TRUE(WaitUntil([&] { return shownAs.stack() == QList<ui::ContentPage*>{below}; }));
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(senders.size(), 1);
}

// The last argument turns the name of each value into the suffix of its test, so a failure says
// whether the popup or the modal page broke.
INSTANTIATE_TEST_SUITE_P(Navigations, CaptureShownAs,
                         testing::Values(Navigation{"popup", &ui::PopupNavigation::PushAsync,
                                                    &ui::PopupNavigation::PopupStack},
                                         Navigation{"modal", &ui::ModalNavigation::PushModalAsync,
                                                    &ui::ModalNavigation::ModalStack}),
                         [](const testing::TestParamInfo<Navigation>& info) { return std::string(info.param.name); });

TEST_F(CaptureFixture, LeavingWithoutSigningHandsBackNothingAndClearsThePad)
{
    struct Case
    {
        const char* name;
        std::function<void(SignatureCapturePage*)> leave;
    };
    const Case cases[] = {
        {"cancel button", [](SignatureCapturePage* page) { click(page, "CancelButton"); }},
        {"the pad's close request", [](SignatureCapturePage* page) { page->SignaturePad->RaiseCloseRequested(); }},
    };
    // All cases share one fixture, so its records are reset before each page. Otherwise the second
    // case would count the results of the first.
    for (const Case& c : cases) {
        senders.clear();
        results.clear();
        hidden = 0;
        SignatureCapturePage* page = show();
        // There must be ink on the pad first, or the check for zero points at the end would prove
        // nothing.
        drawStroke(pad(page), {20, 20}, {120, 60});

        c.leave(page);

        ASSERT_EQ(senders.size(), 1) << c.name;
        EXPECT_EQ(senders.first(), page) << c.name;
        // A result is still reported when the person leaves, but it is an empty optional. That is
        // how the receiver tells leaving from signing.
        EXPECT_FALSE(results.first().has_value()) << c.name;
        EXPECT_TRUE(WaitUntil([] { return ui::PopupNavigation::PopupStack().isEmpty(); })) << c.name;
        EXPECT_EQ(hidden, 1) << c.name;
        EXPECT_EQ(pointsWhenHidden, 0) << c.name << ": the pad keeps the ink of a signature not handed back";
    }
}

// The keyboard on the open page, as a person uses it: Tab and Shift+Tab go
// round the page's buttons and never reach the page below (a button stands
// for its document view), focus given below comes back, and Escape cancels.
TEST_F(CaptureFixture, TheKeyboardStaysOnTheOpenPageAndEscapeCancels)
{
    auto* below = new ui::ContentPage;
    auto* behind = new QPushButton(QStringLiteral("document view"));
    below->SetContent(behind);
    app.SetMainPage(below);
    // Keys are sent to the native window, not to a widget, so that they go wherever the focus
    // really is.
    QWindow* window = app.Window()->windowHandle();
    app.Window()->activateWindow();
    // Qt reports no focus widget while the application has no active window, so every focus check
    // below depends on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.Window()));
    const struct
    {
        bool certificateMode;
        QSet<QString> buttons;
    } modes[] = {
        {false, {QStringLiteral("ClearButton"), QStringLiteral("CancelButton"), QStringLiteral("DoneButton")}},
        // The sign button shows once a certificate was read.
        {true, {QStringLiteral("ReadCertificateButton"), QStringLiteral("CertificateCancelButton")}},
    };
    for (const auto& mode : modes) {
        senders.clear();
        results.clear();
        // Focus starts on the page below, so the opened page has to take it over by itself.
        behind->setFocus();
        SignatureCapturePage* page = show(mode.certificateMode);
        for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            QSet<QString> visited;
            // Seven presses are more than two full rounds of three buttons and three rounds of
            // two, so the step from the last button back to the first is covered too.
            for (int press = 1; press <= 7; ++press) {
                QTest::keyClick(window, Qt::Key_Tab, modifiers);
                QWidget* focused = QApplication::focusWidget();
                ASSERT_TRUE(focused && page->isAncestorOf(focused))
                    << (modifiers ? "Shift+Tab " : "Tab ") << press << " left the page for "
                    << (focused ? qPrintable(focused->objectName() + QLatin1Char(' ') + focused->metaObject()->className())
                                : "nothing");
                // A set, because buttons are visited repeatedly. Comparing it with the expected
                // names shows that each button was reached and nothing else took the focus.
                visited.insert(focused->objectName());
            }
            EXPECT_EQ(visited, mode.buttons) << (modifiers ? "Shift+Tab" : "Tab");
        }
        behind->setFocus();
        EXPECT_TRUE(page->isAncestorOf(QApplication::focusWidget())) << "the page below took the focus";

        QTest::keyClick(window, Qt::Key_Escape);
        ASSERT_EQ(senders.size(), 1) << mode.certificateMode;
        EXPECT_FALSE(results.first().has_value());
        EXPECT_TRUE(WaitUntil([] { return ui::PopupNavigation::PopupStack().isEmpty(); }));
    }
}

TEST_F(CaptureFixture, ClearEmptiesThePadAndDoneHandsBackOnlyWhatFollowed)
{
    SignatureCapturePage* page = show();
    drawStroke(pad(page), {20, 20}, {120, 60});

    click(page, "ClearButton");
    EXPECT_TRUE(pad(page)->Points().isEmpty());
    EXPECT_TRUE(senders.isEmpty());
    // Clearing is not leaving: no result is reported and the page stays open.
    EXPECT_TRUE(onlyPopupIs(page));

    // Starts and ends at one spot, so the midpoint is (40, 30) as well. A point left over from the
    // cleared stroke would stand out in the loop below.
    drawStroke(pad(page), {40, 30}, {40, 30});
    click(page, "DoneButton");
    ASSERT_EQ(senders.size(), 1);
    ASSERT_TRUE(results.first() && results.first()->Points);
    for (const SignaturePoint& point : *results.first()->Points)
        EXPECT_EQ(QPoint(point.X, point.Y), QPoint(40, 30));
}

TEST_F(CaptureFixture, DoneWithoutANativePadClosesAndHandsBackNothing)
{
    // Has to happen before the page is shown, so that its signature view gets no native pad. Done
    // must then still report once and close, not wait for ink that cannot come.
    ui::RendererRegistry::Unregister(SignatureView::staticMetaObject);
    SignatureCapturePage* page = show();

    click(page, "DoneButton");

    ASSERT_EQ(senders.size(), 1);
    EXPECT_EQ(senders.first(), page);
    EXPECT_FALSE(results.first().has_value());
    EXPECT_TRUE(WaitUntil([] { return ui::PopupNavigation::PopupStack().isEmpty(); }));
}

// Done on an empty pad hands nothing back and closes nothing: the page
// says the box is empty and stays open, and the signature drawn next is
// handed back.
TEST_F(CaptureFixture, DoneOnAnEmptyPadKeepsThePageOpenWithItsMessage)
{
    SignatureCapturePage* page = show();

    click(page, "DoneButton");
    // Gives a wrongly queued close the chance to run, so that finding the page still open means
    // something.
    QCoreApplication::processEvents();

    EXPECT_TRUE(senders.isEmpty());
    EXPECT_FALSE(page->Result.has_value());
    EXPECT_TRUE(onlyPopupIs(page));
    // The message may appear later than the click, so it is waited for.
    ASSERT_TRUE(WaitUntil([&] { return !alerts->Texts().isEmpty(); }));
    EXPECT_EQ(alerts->Texts(), QStringList{SignatureCapturePage::EmptyTitle + u'|' + SignatureCapturePage::EmptyMessage});

    // Drawn on the same page: the refused Done must not have used up its one result.
    drawStroke(pad(page), {20, 20}, {120, 60});
    click(page, "DoneButton");
    ASSERT_EQ(senders.size(), 1);
    ASSERT_TRUE(results.first() && results.first()->Points);
    EXPECT_EQ(results.first()->Points->size(), 3);
    EXPECT_TRUE(WaitUntil([] { return ui::PopupNavigation::PopupStack().isEmpty(); }));
}
