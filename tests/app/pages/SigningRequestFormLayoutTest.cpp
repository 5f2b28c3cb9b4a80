/*
 * Checks which parts of the signing request form are visible, how they are coloured and where they
 * lie as tabs, flags and window sizes change. The tests call the form's tab handlers or send it
 * events, then read widget state directly. Tests about geometry or drawn colours first show the
 * application window, since those values need a real layout. Opening the signer tab can start a
 * preview run in the background, so tests that look at requests wait until the form has no running
 * workflow.
 */
#include "FormPageFixture.h"

#include "app/pages/Palette.h"
#include "app/viewmodels/SigningRequestFormViewModel.h"
#include "deployment/CommandTexts.h"
#include "platform/ui/Frame.h"
#include "platform/ui/LayoutPass.h"
#include "support/DrawnContrast.h"
#include "platform/ui/ListView.h"

#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace penmark {
namespace {

namespace cmd = deployment::command;
using test::FormPageTest;
using test::Shown;

// Read as a property of the widget, not from its palette. A property that is missing gives an
// invalid QColor, so a comparison fails instead of the test crashing.
QColor backgroundOf(const QPushButton* tab)
{
    return tab->property("background").value<QColor>();
}

// The sections that the tabs switch between. The person form and the message bar are left out
// because choosing a tab must not touch them.
QList<QWidget*> sections(const SigningRequestFormPage* form)
{
    return {form->DocumentSection, form->DateSection, form->SignerSection, form->PersonPickerSection};
}

TEST_F(FormPageTest, AFreshFormShowsTheTabsAndTheDocumentSectionAlone)
{
    for (QPushButton* tab : {form->DocumentTabButton, form->DateTabButton, form->SignersTabButton})
        EXPECT_TRUE(Shown(tab));
    EXPECT_EQ(backgroundOf(form->DocumentTabButton), Palette::HighlightColor);
    EXPECT_EQ(backgroundOf(form->DateTabButton), Palette::NormalColor);
    EXPECT_EQ(backgroundOf(form->SignersTabButton), Palette::NormalColor);
    EXPECT_TRUE(Shown(form->DocumentSection));
    // A braced list in a range-based for needs one element type, so the message frame, whose
    // declared type is a different one, is cast to QWidget*.
    for (QWidget* hidden : {form->MessageBar, form->DateSection, form->PersonFormSection, form->SignerSection,
                            form->PersonPickerSection, static_cast<QWidget*>(form->PersonFormMessageFrame)})
        EXPECT_FALSE(Shown(hidden)) << hidden->objectName().toStdString();
    EXPECT_EQ(form->PageNumberEntry->text(), QStringLiteral("1"));
    EXPECT_TRUE(form->PersonSearchEntry->text().isEmpty());
    EXPECT_FALSE(form->FirstOptionButton->isChecked());
    EXPECT_TRUE(form->findChild<QRadioButton*>(QStringLiteral("SecondOptionButton"))->isChecked());
    EXPECT_TRUE(form->PickerMode.isEmpty());
    EXPECT_EQ(form->PersonCategory, 1);
    EXPECT_EQ(form->DocumentId, 0);

    // Uses the fixture's date instead of asking the clock again, so that a midnight passing during
    // the test does not shift the expected values.
    const QDate today = madeOn;
    EXPECT_EQ(form->DueDatePicker->date(), today);
    EXPECT_EQ(form->DueDatePicker->minimumDate(), today);
    EXPECT_EQ(form->DueDatePicker->maximumDate(), today.addYears(1));
    // The picker, the form's own field and the view model each hold the date, and all three must
    // start out equal.
    EXPECT_EQ(form->SelectedDate, QDateTime(today, QTime(0, 0)));
    ASSERT_NE(form->ViewModel, nullptr);
    EXPECT_EQ(form->ViewModel->Date().date(), today);
}

TEST_F(FormPageTest, EachTabHighlightsItselfAndShowsItsSectionAlone)
{
    // Both are made visible first. Hidden from the start, they could not show that a tab handler
    // leaves them alone.
    form->PersonFormSection->show();
    form->MessageBar->show();
    // The document tab comes last because a fresh form already shows it. In this order each
    // handler has to change the highlight and the section.
    const std::tuple<void (SigningRequestFormPage::*)(), QPushButton*, QWidget*> tabs[] = {
        {&SigningRequestFormPage::OnSignersTabClicked, form->SignersTabButton, form->SignerSection},
        {&SigningRequestFormPage::OnDateTabClicked, form->DateTabButton, form->DateSection},
        {&SigningRequestFormPage::OnDocumentTabClicked, form->DocumentTabButton, form->DocumentSection},
    };
    for (const auto& [handler, tab, section] : tabs) {
        // Reopened in each round, so that every handler has to close the picker itself and does
        // not profit from the round before.
        form->PersonPickerSection->show();
        (form->*handler)();
        for (QPushButton* each : {form->DocumentTabButton, form->DateTabButton, form->SignersTabButton})
            EXPECT_EQ(backgroundOf(each), each == tab ? Palette::HighlightColor : Palette::NormalColor);
        for (QWidget* each : sections(form))
            EXPECT_EQ(Shown(each), each == section) << each->objectName().toStdString();
        // The form and the message bar are not the tabs' business.
        EXPECT_TRUE(Shown(form->PersonFormSection));
        EXPECT_TRUE(Shown(form->MessageBar));
    }
}

// Every text of the form stands out from its background by at least the
// palette's minimum contrast, whichever tab is chosen: the tabs that are
// not chosen too.
TEST_F(FormPageTest, EveryTextStandsOutFromItsBackgroundOnEveryTab)
{
    QWidget* window = app->Window();
    window->resize(800, 700);
    window->show();
    // Contrast is measured on what is drawn, so the window has to be on screen before anything is
    // measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    for (auto handler : {&SigningRequestFormPage::OnDocumentTabClicked, &SigningRequestFormPage::OnDateTabClicked,
                         &SigningRequestFormPage::OnSignersTabClicked}) {
        (form->*handler)();
        // Choosing a tab shows other widgets, and these need their places before they are looked
        // up and measured.
        ui::ForceLayout(window);
        const QList<QWidget*> texts = test::ShownTexts(form);
        for (QWidget* each : texts)
            EXPECT_GE(test::DrawnTextContrast(each), Palette::MinimumContrast) << test::TextOf(each);
        // Without this check an empty list of texts would pass, as the loop above would then test
        // nothing.
        EXPECT_GT(texts.size(), 3);
    }
}

TEST_F(FormPageTest, BeforeAnUploadTheSignerTabOffersNoSendAndAsksNoPreview)
{
    form->OnSignersTabClicked();
    EXPECT_FALSE(form->SendRequestButton->isEnabled());
    // A preview is loaded by a run of the form: none is left running.
    ASSERT_TRUE(test::WaitUntil([&] { return form->RunningWorkflows() == 0; }));
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_TRUE(Shown(form->NoDocumentLabel));
}

TEST_F(FormPageTest, ThePreviewLoadsWhenThePageNumberLosesTheFocusNotPerKeystroke)
{
    // A document must be set: with the fresh form's value of 0 no preview would be requested, and
    // the test could not tell a keystroke from a loss of focus.
    form->DocumentId = 9;
    commands.Script(cmd::PageImage, {peer::CommandService::Data(QStringLiteral(""))});
    form->PageNumberEntry->clear();
    QTest::keyClicks(form->PageNumberEntry, QStringLiteral("12"));
    // Waiting for idle first gives a run started by a keystroke time to send its request, so the
    // empty list below really means that none was made.
    ASSERT_TRUE(test::WaitUntil([&] { return form->RunningWorkflows() == 0; }));
    EXPECT_TRUE(Sent(cmd::PageImage).isEmpty());
    // The event goes straight to the entry, so the test does not depend on the window being active
    // or on which widget has the focus.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(form->PageNumberEntry, &focusOut);
    ASSERT_TRUE(test::WaitUntil([&] { return Sent(cmd::PageImage).size() == 1; }));
    EXPECT_EQ(Sent(cmd::PageImage).at(0).value(QStringLiteral("PageNumber")).toInt(), 12);
    // The preview's run ends before the form goes: left running, it would
    // end during a later test, on a form that is gone.
    EXPECT_TRUE(test::WaitUntil([&] { return form->RunningWorkflows() == 0; }));
}

TEST_F(FormPageTest, WhenTheEnablingFlagTurnsOffTheTabsAndTheSendButtonGo)
{
    // The send button belongs to the signer tab. On another tab it would be hidden anyway, and its
    // disappearance would prove nothing about the flag.
    form->OnSignersTabClicked();
    form->ViewModel->SetFlag1(false);
    for (QWidget* gone : {static_cast<QWidget*>(form->DocumentTabButton), static_cast<QWidget*>(form->DateTabButton),
                          static_cast<QWidget*>(form->SignersTabButton), static_cast<QWidget*>(form->SendRequestButton)})
        EXPECT_FALSE(Shown(gone)) << gone->objectName().toStdString();
    EXPECT_TRUE(Shown(form->SignerSection));
    EXPECT_TRUE(Shown(form->SignerSlot1Button));
    form->ViewModel->SetFlag1(true);
    EXPECT_TRUE(Shown(form->SendRequestButton));
}

// The preview fills 300 x 520 at the top left of its area at every window
// size; the slot buttons lie over it in the band from y 350 to 400, one in
// each half.
TEST_F(FormPageTest, TheSlotButtonsLieOverThePreviewInTheirBand)
{
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        app->Window()->resize(size);
        app->Window()->show();
        form->OnSignersTabClicked();
        // Resizing and showing take effect through the layout, so the positions are read once the
        // preview has reached its width.
        ASSERT_TRUE(test::WaitUntil([&] { return form->PagePreviewImage->width() == 300; }));
        EXPECT_EQ(form->PagePreviewImage->geometry(), QRect(0, 0, 300, 520));
        const QWidget* area = form->PagePreviewImage->parentWidget();
        // The button's corner is converted into the coordinates of the preview's parent, the same
        // system that the preview's own geometry uses.
        const QRect first(form->SignerSlot1Button->mapTo(area, QPoint()), form->SignerSlot1Button->size());
        const QRect second(form->SignerSlot2Button->mapTo(area, QPoint()), form->SignerSlot2Button->size());
        for (const QRect& slot : {first, second}) {
            EXPECT_EQ(slot.size(), QSize(130, 40));
            EXPECT_GE(slot.top(), 350);
            // QRect::bottom() is top + height - 1. A slot 40 high therefore fits the band with its
            // top anywhere from 350 to 361.
            EXPECT_LE(slot.bottom(), 400);
        }
        // right() is left + width - 1 in the same way: 130 wide, the first slot may start at 21 at
        // most, and the second between 150 and 171.
        EXPECT_LE(first.right(), 150);
        EXPECT_GE(second.left(), 150);
        EXPECT_LE(second.right(), 300);
        EXPECT_GE(form->SignerSection->geometry().top(), 40 + 35);
    }
}

} // namespace
} // namespace penmark
