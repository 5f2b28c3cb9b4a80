// The element trees of both signing page variants: the named elements and
// their first state, the hooks behind them, and the two overlays.
#include "app/signing/PdfView.h"
#include "app/signing/SigningPage.h"
#include "app/signing/SigningPage2.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Application.h"
#include "platform/ui/LayoutPass.h"
#include "platform/ui/Overlay.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace penmark;

namespace {

// A signing page that records which of its hooks ran.
class HookRecorder : public SigningPageBase
{
public:
    // Checks the layout both signing pages are built on, in two ways. The real pages, made through
    // a table of variants, are inspected for their named elements and first state. HookRecorder
    // stands in for them where clicks matter: it builds the same base layout for a given variant
    // but only notes the hooks that ran, so a test can send input, with or without an overlay on
    // top, and compare the list. Geometry and clicks need a shown window with a finished layout,
    // which showInWindow provides.
    explicit HookRecorder(SigningPageVariant variant)
        : SigningPageBase(variant)
    {
    }

    // None of these overrides calls the base class, so a click opens no capture and changes no
    // state; the list shows the wiring alone.
    void OnPreviewClicked() override { calls << QStringLiteral("OnPreviewClicked"); }
    void ToggleAccepted() override { calls << QStringLiteral("ToggleAccepted"); }
    void OnNoSignatureClicked() override { calls << QStringLiteral("OnNoSignatureClicked"); }
    void OnSignClicked() override { calls << QStringLiteral("OnSignClicked"); }
    void SubmitWithoutSignature() override { calls << QStringLiteral("SubmitWithoutSignature"); }
    void OnConfirmPanelClosed() override { calls << QStringLiteral("OnConfirmPanelClosed"); }

    // Kept in call order and compared as a whole, so a missing, doubled or misplaced call fails
    // the test.
    QStringList calls;
};

// One page variant with the points where its first state differs from the other's.
struct VariantCase
{
    // Printed with failures, since one test loops over both variants.
    const char* name;
    SigningPageVariant variant;
    // A factory and not a finished page: the table is initialised before any application exists,
    // and Qt widgets cannot be created without one. The caller takes over the new page.
    std::function<SigningPageBase*()> make;
    // Detail values 2 and 3 start with the placeholder too.
    bool allPlaceholders;
    // The accept image shows the checked image before any item is shown.
    bool acceptImageAtStart;
};

// The two differ in opposite ways: the phone page starts with the accept image and a single
// placeholder, the tablet page with all placeholders and no image.
const VariantCase variants[] = {
    {"SigningPage", SigningPageVariant::Phone, [] { return new SigningPage; }, false, true},
    {"SigningPage2", SigningPageVariant::Tablet, [] { return new SigningPage2; }, true, false},
};

// Shows `page` as the application's main page in a window of `size`.
void showInWindow(ui::Application& app, ui::ContentPage* page, QSize size)
{
    app.SetMainPage(page);
    app.Window()->resize(size);
    app.Window()->show();
    // The window must be on the screen before the layout is forced, so that element positions are
    // settled when clicks are aimed at them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.Window()));
    ui::ForceLayout(app.Window());
}

// A click that goes through the window, as a user's would.
void clickThroughWindow(ui::Application& app, QWidget* target)
{
    QWidget* window = app.Window();
    // Sent to the native window, so Qt picks the widget that lies on top at that point.
    // QTest::mouseClick on a widget would skip that choice and deliver the click to the widget
    // directly.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, target->mapTo(window, target->rect().center()));
}

QPushButton* button(QWidget* page, const char* name)
{
    // Gives null when no button has this object name, so the names used here must match those the
    // layout sets.
    return page->findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

TEST(SigningPageLayout, NamedElementsExistWithTheirFirstState)
{
    for (const VariantCase& c : variants) {
        // This page never goes into a window, so the test itself deletes it.
        std::unique_ptr<SigningPageBase> page(c.make());
        EXPECT_EQ(page->Variant(), c.variant) << c.name;
        const std::pair<const char*, QObject*> named[] = {
            {"ContentStack", page->ContentStack},
            {"HeaderValueLabel", page->HeaderValueLabel},
            {"DetailValueLabel1", page->DetailValueLabel1},
            {"DetailValueLabel2", page->DetailValueLabel2},
            {"DetailValueLabel3", page->DetailValueLabel3},
            {"OptionalCaptionLabel1", page->OptionalCaptionLabel1},
            {"OptionalValueLabel1", page->OptionalValueLabel1},
            {"OptionalCaptionLabel2", page->OptionalCaptionLabel2},
            {"OptionalValueLabel2", page->OptionalValueLabel2},
            {"SummaryValueLabel1", page->SummaryValueLabel1},
            {"SummaryValueLabel2", page->SummaryValueLabel2},
            {"MessageLabel", page->MessageLabel},
            {"DocumentView", page->DocumentView},
            {"AcceptRow", page->AcceptRow},
            {"AcceptImage", page->AcceptImage},
            {"AcceptLabel", page->AcceptLabel},
            {"NoSignatureButton", page->NoSignatureButton},
            {"SignButton", page->SignButton},
            {"ConfirmPanel", page->ConfirmPanel},
            {"BusyOverlay", page->BusyOverlay},
            {"BusyIndicator", page->BusyIndicator},
        };
        for (const auto& [name, element] : named) {
            // Checked before the lookup: a null member and a name not found would compare equal
            // and pass.
            ASSERT_NE(element, nullptr) << c.name << " " << name;
            EXPECT_EQ(page->findChild<QObject*>(QLatin1String(name)), element) << c.name << " " << name;
        }

        // isHidden is used because the page is never shown: isVisible would be false for every
        // element, while isHidden tells which ones were hidden explicitly.
        EXPECT_TRUE(page->ConfirmPanel->isHidden()) << c.name;
        EXPECT_TRUE(page->BusyOverlay->isHidden()) << c.name;
        EXPECT_FALSE(page->BusyIndicator->IsRunning()) << c.name;
        EXPECT_FALSE(page->SignButton->isEnabled()) << c.name;
        for (QLabel* optional : {page->OptionalCaptionLabel1, page->OptionalValueLabel1, page->OptionalCaptionLabel2,
                                 page->OptionalValueLabel2})
            EXPECT_FALSE(optional->isHidden()) << c.name << " " << optional->objectName().toStdString();
        EXPECT_EQ(page->DetailValueLabel1->text(), SigningPageLayout::PlaceholderText) << c.name;
        // The comparison must equal the flag, so with false a placeholder in either label is a
        // failure as well.
        for (QLabel* detail : {page->DetailValueLabel2, page->DetailValueLabel3})
            EXPECT_EQ(detail->text() == SigningPageLayout::PlaceholderText, c.allPlaceholders) << c.name;
        EXPECT_EQ(!page->AcceptImage->pixmap().isNull(), c.acceptImageAtStart) << c.name;
    }
}

TEST(SigningPageLayout, EveryHookIsWiredToItsElement)
{
    for (const VariantCase& c : variants) {
        ui::Application app;
        auto* page = new HookRecorder(c.variant);
        showInWindow(app, page, QSize(1024, 1366));
        // The button starts disabled and would ignore the click. The recorder's ToggleAccepted
        // accepts nothing, so the test enables it by hand.
        page->SignButton->setEnabled(true);

        QTest::mouseClick(button(page, "PreviewButton"), Qt::LeftButton);
        // The press lands on the text, so it must count as a press on the acceptance row.
        QTest::mouseClick(page->AcceptLabel, Qt::LeftButton);
        QTest::mouseClick(page->NoSignatureButton, Qt::LeftButton);
        QTest::mouseClick(page->SignButton, Qt::LeftButton);
        // Shown only now, since an open panel keeps input from the elements clicked above.
        page->ConfirmPanel->show();
        QTest::mouseClick(button(page, "ConfirmButton"), Qt::LeftButton);
        QTest::mouseClick(button(page, "ConfirmCloseButton"), Qt::LeftButton);

        EXPECT_EQ(page->calls, (QStringList{QStringLiteral("OnPreviewClicked"), QStringLiteral("ToggleAccepted"),
                                            QStringLiteral("OnNoSignatureClicked"), QStringLiteral("OnSignClicked"),
                                            QStringLiteral("SubmitWithoutSignature"),
                                            QStringLiteral("OnConfirmPanelClosed")}))
            << c.name;
    }
}

TEST(SigningPageLayout, OverlaysCoverThePageAndKeepInputFromWhatLiesBelow)
{
    for (const VariantCase& c : variants) {
        ui::Application app;
        auto* page = new HookRecorder(c.variant);
        showInWindow(app, page, QSize(390, 844));
        page->SignButton->setEnabled(true);
        // A control click: it shows that the button can be reached at this window size, so silence
        // later is due to the overlay.
        clickThroughWindow(app, page->SignButton);
        ASSERT_EQ(page->calls, QStringList{QStringLiteral("OnSignClicked")}) << c.name << ": no panel, no block";
        page->calls.clear();

        page->ConfirmPanel->show();
        // The panel's geometry is in page coordinates, so equality with the page's rect means it
        // starts at 0,0 and fills the page.
        EXPECT_EQ(page->ConfirmPanel->geometry(), page->rect()) << c.name;
        // These clicks go straight to the widgets, past whatever covers them, so lying on top is
        // not enough: the content itself must receive no input while the panel is open.
        QTest::mouseClick(page->SignButton, Qt::LeftButton);
        QTest::mouseClick(page->AcceptRow, Qt::LeftButton);
        // Space would press a focused button without any mouse, so the keyboard has to be held
        // back too.
        QTest::keyClick(page->SignButton, Qt::Key_Space);
        EXPECT_TRUE(page->calls.isEmpty()) << c.name << ": the content under the panel took "
                                           << page->calls.join(QLatin1Char(',')).toStdString();

        // The busy overlay lies over the panel, even when the panel is shown
        // after it, and takes the panel's input too.
        page->ConfirmPanel->hide();
        // The busy overlay is shown first on purpose; a widget raised when shown would otherwise
        // put the panel on top.
        page->BusyOverlay->show();
        page->ConfirmPanel->show();
        EXPECT_EQ(page->BusyOverlay->geometry(), page->rect()) << c.name;
        QPushButton* confirm = button(page, "ConfirmButton");
        // childAt returns the topmost visible widget at the confirm button's centre, which may be
        // the overlay or something inside it.
        QWidget* top = page->childAt(confirm->mapTo(page, confirm->rect().center()));
        EXPECT_TRUE(top == page->BusyOverlay || page->BusyOverlay->isAncestorOf(top)) << c.name;
        QTest::mouseClick(confirm, Qt::LeftButton);
        EXPECT_TRUE(page->calls.isEmpty()) << c.name << ": the panel under the busy overlay took a click";

        page->BusyOverlay->hide();
        // With the overlay gone the same button works again through the window, so the block ends
        // with the overlay.
        clickThroughWindow(app, button(page, "ConfirmButton"));
        EXPECT_EQ(page->calls, QStringList{QStringLiteral("SubmitWithoutSignature")}) << c.name;
    }
}

TEST(SigningPageLayout, BusyCardKeepsItsNaturalSizeInThePageCentre)
{
    // One narrow and one wide window, so a card that stretches with the page would show in at
    // least one of them.
    for (const QSize size : {QSize(390, 844), QSize(1366, 1024)}) {
        ui::Application app;
        auto* page = new SigningPage2;
        showInWindow(app, page, size);
        page->BusyOverlay->show();
        // The overlay was hidden during the first layout, so its content is laid out now, before
        // the card is measured.
        ui::ForceLayout(page->BusyOverlay);

        auto* card = page->BusyOverlay->findChild<QWidget*>(QStringLiteral("BusyCard"));
        ASSERT_NE(card, nullptr);
        // A size equal to the hint means the layout neither stretched nor squeezed the card.
        EXPECT_EQ(card->size(), card->sizeHint()) << size.width();
        const QPoint offset = card->geometry().center() - page->BusyOverlay->rect().center();
        // Centres are whole pixels, so a little rounding is allowed: an offset of 1,1 adds up to 2
        // and passes, 2,1 gives 3 and fails.
        EXPECT_LE(offset.manhattanLength(), 2) << size.width();
    }
}
