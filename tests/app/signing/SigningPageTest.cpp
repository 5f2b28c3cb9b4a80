// The signing page itself: what it shows when it is filled, its start-up, its
// message line, the alert gate and the end of a job.
#include "SigningPageFixture.h"
#include "app/services/ScriptedPositionSource.h"

#include "app/signing/PdfView.h"
#include "app/signing/PreviewPage.h"
#include "app/signing/SigningPageSetup.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace penmark;
using namespace penmark::test;

namespace {

using penmark::test::PrintTo;

// Opens the signing page for a scripted job and request, then checks its labels, its buttons and
// the calls it makes on its surroundings. Most tests let the page start up as it opens and look at
// the result. The resume and finish suites pass false as Open's last argument, own the page
// themselves and call the step under test directly, so they can set route, record and application
// state first. AppState, the alert presenter and the navigator are shared with the page, which is
// why each test sets them before the step that reads them.
class SigningPageTest : public SigningPageFixture, public testing::WithParamInterface<PageVariant>
{
};

TEST_P(SigningPageTest, FillingShowsTheJobsTextsAndDocument)
{
    SigningPageBase* page = Open(GetParam(), MakeJob({QStringLiteral("I agree."), QString()}), MakeRequest(-1));

    EXPECT_EQ(page->Variant(), GetParam().variant);
    EXPECT_EQ(AppState::CurrentItemId(), QStringLiteral("ITEM-1"));
    EXPECT_EQ(page->HeaderValueLabel->text(), QStringLiteral("Lease contract"));
    EXPECT_EQ(page->DetailValueLabel1->text(), QStringLiteral("Landlord Ltd"));
    EXPECT_EQ(page->DetailValueLabel2->text(), QStringLiteral("Signature 1"));
    EXPECT_EQ(page->DetailValueLabel3->text(), QStringLiteral("2024-05-01 14:30"));
    // The job keeps its whole configuration text; the page names its server.
    EXPECT_EQ(page->SummaryValueLabel1->text(), QStringLiteral("primary"));
    // The configuration carries a certificate: one long run that must not widen the page.
    EXPECT_LT(page->minimumSizeHint().width(), 700);
    EXPECT_EQ(page->SummaryValueLabel2->text(), SigningPageLayout::SummaryOnlineText);
    EXPECT_EQ(page->OptionalValueLabel1->text(), QStringLiteral("Flat 3, second floor"));
    EXPECT_EQ(page->OptionalValueLabel2->text(), QStringLiteral("Tenant"));
    EXPECT_FALSE(page->OptionalValueLabel2->isHidden());
    EXPECT_EQ(page->DocumentView->Document(), files->files.value(DocumentFile));
    EXPECT_EQ(page->AcceptLabel->text(), QStringLiteral("I agree."));
    EXPECT_EQ(page->CaptureReference(), QStringLiteral("ref-1"));
    EXPECT_EQ(page->MessageLabel->text(), QStringLiteral("This document needs 2 signatures."));
    // The first item carries an acceptance text that nobody has ticked yet, which keeps signing
    // locked. ALaterAppearanceDoesNotStartAgain shows the click on the row that unlocks it.
    EXPECT_FALSE(page->SignButton->isEnabled());
    EXPECT_FALSE(page->KeepLocally());
}

// A job that names no sender (a request kept on the device) says so next
// to "From:" rather than leaving it empty.
TEST_P(SigningPageTest, AJobWithoutASenderSaysSo)
{
    auto job = MakeJob({QStringLiteral("I agree.")});
    // The sender has to go before Open, because the page fills its labels while it opens.
    job->Value008()->SetValue024(QString());
    SigningPageBase* page = Open(GetParam(), job, MakeRequest(-1));

    EXPECT_EQ(page->DetailValueLabel1->text(), SigningPageSetup::NoSenderText);
}

TEST_P(SigningPageTest, AJobWithOneItemAsksForOneSignatureAndEmptyOptionalTextsHideTheirPairs)
{
    auto job = MakeJob({QStringLiteral("I agree.")});
    // One optional text belongs to the job and the other to its first item, so both are emptied to
    // hide both pairs. Captions are checked along with values, since a caption left standing would
    // label nothing.
    job->SetValue001(QString());
    job->SigningItems()->at(0)->SetValue039(QString());
    SigningPageBase* page = Open(GetParam(), job, MakeRequest(-1));

    EXPECT_EQ(page->MessageLabel->text(), SigningPageBase::SingleItemText);
    EXPECT_TRUE(page->OptionalCaptionLabel1->isHidden());
    EXPECT_TRUE(page->OptionalValueLabel1->isHidden());
    EXPECT_TRUE(page->OptionalCaptionLabel2->isHidden());
    EXPECT_TRUE(page->OptionalValueLabel2->isHidden());
}

TEST_P(SigningPageTest, AJobWithoutItemsStartsCompletedAndOpensNothing)
{
    // An empty list gives a job with nothing to sign. The page must go straight to its completed
    // state rather than look for a first item.
    SigningPageBase* page = Open(GetParam(), MakeJob({}), MakeRequest(-1));

    EXPECT_EQ(page->MessageLabel->text(), SigningPageBase::CompletedText);
    EXPECT_TRUE(page->SignButton->isHidden());
    EXPECT_TRUE(page->NoSignatureButton->isHidden());
    EXPECT_TRUE(page->AcceptRow->isHidden());
    EXPECT_FALSE(CaptureShown());
}

TEST_P(SigningPageTest, AJobKeptOnTheDeviceSaysSo)
{
    // The false makes this a job kept on the device. The page derives its local route from the job
    // here; no test code sets it.
    SigningPageBase* page = Open(GetParam(), MakeJob({QStringLiteral("I agree.")}, false), MakeRequest(-1));

    EXPECT_TRUE(page->KeepLocally());
    EXPECT_EQ(page->SummaryValueLabel2->text(), SigningPageLayout::SummaryLocalText);
}

TEST_P(SigningPageTest, ALaterAppearanceDoesNotStartAgain)
{
    SigningPageBase* page = Open(GetParam(), MakeJob({QStringLiteral("I agree.")}), MakeRequest(-1));
    // Ticking the acceptance changes the state that a second start-up would reset, so it serves as
    // the trace to look for after the preview closes.
    QTest::mouseClick(page->AcceptRow, Qt::LeftButton);
    ASSERT_TRUE(page->SignButton->isEnabled());

    // The preview covers the page as a modal page, and closing it makes the signing page appear a
    // second time. Both changes of the modal stack are waited for, as they need not be complete
    // when the call or click returns.
    page->OnPreviewClicked();
    ASSERT_TRUE(WaitUntil([] { return ui::ModalNavigation::ModalStack().size() == 1; }));
    auto* preview = qobject_cast<PreviewPage*>(ui::ModalNavigation::ModalStack().first());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->DocumentView->Document(), page->DocumentBytes());
    QTest::mouseClick(preview->CloseButton, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([] { return ui::ModalNavigation::ModalStack().isEmpty(); }));

    // Had the second appearance run the start-up again, the item would be unaccepted and its sign
    // button locked, as on a freshly opened page.
    EXPECT_TRUE(page->Accepted());
    EXPECT_TRUE(page->SignButton->isEnabled());
}

TEST_P(SigningPageTest, AppearingStartsALocationReadingForTheSubmissions)
{
    int asked = 0;
    // The reader is installed before Open because the reading is asked for as the page appears. It
    // stays silent for the whole test, so the count shows the request itself and the page cannot
    // depend on an answer to open.
    SharedServices::Access()->SetLocationReader(
        ScriptedReader(ScriptedPositionSource::Answer::Silence, NeverWithinATest, &asked));

    Open(GetParam(), MakeJob({QStringLiteral("I agree.")}), MakeRequest(-1));

    EXPECT_EQ(asked, 1);
}

INSTANTIATE_TEST_SUITE_P(Variants, SigningPageTest, testing::Values(PhonePage, TabletPage), VariantName);

// ---- Resuming a stored job -------------------------------------------------------------------

struct ResumeCase
{
    const char* name;
    int items;
    // Entries fill the items in order, so their number is also the index of the first item left: 2
    // entries of 4 items resume at index 2, while 2 of 2 leave none.
    int storedEntries;
    // -1: the completed state.
    int expectedIndex;
};

class ResumeTest : public SigningPageFixture, public testing::WithParamInterface<ResumeCase>
{
};

TEST_P(ResumeTest, AStoredRecordResumesAtItsFirstItemWithoutEntry)
{
    const ResumeCase& c = GetParam();
    QStringList acceptance;
    // Every item gets an acceptance text, so the page waits for a tick instead of opening the
    // capture by itself when it starts.
    for (int i = 0; i < c.items; ++i)
        acceptance << QStringLiteral("I agree to part %1.").arg(i + 1);
    // The page is opened without its start-up, so that the stored record can be handed over first.
    // The test owns it from here and destroys it at the end of the scope.
    SigningPageBase* page = Open(TabletPage, MakeJob(acceptance), MakeRequest(-1), false);
    const std::unique_ptr<SigningPageBase> owner(page);
    StoredRequest record;
    record.SetKey(QStringLiteral("stored"));
    QStringList entries;
    for (int i = 0; i < c.storedEntries; ++i)
        entries << QStringLiteral("{}");
    record.SetEntries(entries);
    // Route and record must both be in place before StartUp, which picks the item to begin with.
    page->SetLocalRoute(true);
    page->SetLocalRecord(record);

    page->StartUp();

    // The completed state is recognised by its message, not by an index; -1 is a mark of this
    // table and is never compared with CurrentIndex.
    if (c.expectedIndex < 0) {
        EXPECT_EQ(page->MessageLabel->text(), SigningPageBase::CompletedText);
    } else {
        EXPECT_EQ(page->CurrentIndex(), c.expectedIndex);
        EXPECT_NE(page->MessageLabel->text(), SigningPageBase::CompletedText);
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, ResumeTest,
                         testing::Values(ResumeCase{"none", 4, 0, 0}, ResumeCase{"two_of_four", 4, 2, 2},
                                         ResumeCase{"all", 2, 2, -1}),
                         CaseName<ResumeCase>);

// ---- The alert gate ----------------------------------------------------------------------------

struct GateCase
{
    const char* name;
    // Handed to MakeRequest as the return delay. 0 is the silencing value; -1 and 5 both let a
    // plain title through.
    int requestNumber;
    QString title;
    bool shownOnPhone;
    bool shownOnTablet;
};

class AlertGate : public SigningPageFixture, public testing::WithParamInterface<GateCase>
{
};

// With a number other than 0 the alert is shown. With 0 it needs an empty title or one containing
// "check" in any case: "Signed" is dropped, "PLEASE CHECK" is shown. "Check passed" is where the
// variants part, shown on the phone page and dropped on the tablet page.
TEST_P(AlertGate, ARequestNumberOfZeroSilencesAlertsWithoutTheMarker)
{
    const GateCase& c = GetParam();
    for (const PageVariant& variant : {PhonePage, TabletPage}) {
        // A fresh presenter for each variant starts the count at zero; otherwise the phone page's
        // alert would be counted for the tablet page too.
        alerts = ScriptedAlertPresenter::Install();
        // No answer is scripted for these alerts, so they must not be held open, or RunTask would
        // keep waiting for the message to end.
        alerts->SetHoldUnscripted(false);
        SigningPageBase* page = Open(variant, MakeJob({QStringLiteral("I agree.")}), MakeRequest(c.requestNumber));
        RunTask(page->ShowMessageAsync(c.title, QStringLiteral("message")));
        const bool expected = variant.variant == SigningPageVariant::Phone ? c.shownOnPhone : c.shownOnTablet;
        EXPECT_EQ(alerts->Alerts().size(), expected ? 1 : 0) << variant.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Titles, AlertGate,
    testing::Values(GateCase{"any_title_while_staying", -1, QStringLiteral("Signed"), true, true},
                    GateCase{"any_title_with_a_delay", 5, QStringLiteral("Signed"), true, true},
                    GateCase{"plain_title_returning_at_once", 0, QStringLiteral("Signed"), false, false},
                    GateCase{"marked_title_returning_at_once", 0, QStringLiteral("Signature check failed"), true, true},
                    GateCase{"marker_in_another_case", 0, QStringLiteral("PLEASE CHECK"), true, true},
                    GateCase{"no_title", 0, QString(), true, true},
                    GateCase{"quiet_marked_title", 0, QStringLiteral("Check passed"), true, false}),
    CaseName<GateCase>);

// ---- The end of the job ------------------------------------------------------------------------

struct FinishCase
{
    const char* name;
    // Any text that is not empty counts as a signed-in session.
    QString signInText;
    // Seconds before the return to the caller: a positive value waits, 0 returns without a wait, a
    // negative one stays on the page.
    int delay;
    // Busy before the end is reached, as opposed to busyDuringWait, which sets in after the wait
    // was asked for. The first prevents the wait, the second the return that follows it.
    bool busyAtFinish;
    bool busyDuringWait;
    bool localRoute;
    // The navigator has no caller to go back to, so a new root page is expected in place of the
    // return.
    bool refuseReturn;
    QStringList expectedCalls;
    // The wait asked for (none: -1).
    int expectedWait;
};

class FinishTest : public SigningPageFixture, public testing::WithParamInterface<FinishCase>
{
};

// The cases fix which condition wins. A sign-in text leads to the documents with a delay of 5 as
// well as -1. Without one, a busy application stays where it is. A stored job or a missing caller
// gets a new root page with no wait, even at a delay of 5. Otherwise the delay decides: 5 waits
// and returns, 0 returns directly, -1 stays.
TEST_P(FinishTest, TheEndOfTheJobFollowsTheSessionAndTheReturnDelay)
{
    const FinishCase& c = GetParam();
    int waited = -1;
    // Stands in for the real wait: it notes the seconds and ends at once, so no test time passes.
    // Setting busy inside it imitates work that begins while the page is waiting, which
    // FinishAsync has to notice afterwards.
    SigningPageBase::SetReturnWait([&](int seconds) -> QCoro::Task<void> {
        waited = seconds;
        if (c.busyDuringWait)
            AppState::SetIsBusy(true);
        co_return;
    });
    AppState::SetSignInText(c.signInText);
    AppState::SetIsBusy(c.busyAtFinish);
    navigator.refuseReturn = c.refuseReturn;
    SigningPageBase* page = Open(PhonePage, MakeJob({QStringLiteral("I agree.")}), MakeRequest(c.delay), false);
    const std::unique_ptr<SigningPageBase> owner(page);
    page->SetLocalRoute(c.localRoute);

    RunTask(page->FinishAsync());
    // A return after the delay is posted; once what was posted has run, the
    // end of the job is over (the wait itself answers at once here).
    ASSERT_TRUE(RunPostedSteps());

    EXPECT_EQ(navigator.calls, c.expectedCalls);
    // Still -1 if the wait was never called, which tells a direct return from one after a delay
    // although both record the same navigator call.
    EXPECT_EQ(waited, c.expectedWait);
    // This holds for both cases that reach the wait, including the one that turns busy during it:
    // the request is let go even though that page then stays.
    if (c.delay > 0 && c.signInText.isEmpty() && !c.busyAtFinish && !c.localRoute && !c.refuseReturn) {
        EXPECT_EQ(page->Request()->Definition().Text1(), QString()) << "the request is let go";
    }
}

const QString Token = QStringLiteral("session-token");

INSTANTIATE_TEST_SUITE_P(
    Cases, FinishTest,
    testing::Values(FinishCase{"signed_in_goes_to_the_documents", Token, 5, false, false, false, false,
                               {QStringLiteral("ShowRootPage(false)")}, -1},
                    FinishCase{"signed_in_whatever_the_delay", Token, -1, false, false, false, false,
                               {QStringLiteral("ShowRootPage(false)")}, -1},
                    FinishCase{"delay_returns_after_it", {}, 5, false, false, false, false,
                               {QStringLiteral("ReturnToCaller")}, 5},
                    FinishCase{"busy_after_the_delay_stays", {}, 5, false, true, false, false, {}, 5},
                    FinishCase{"busy_at_the_end_stays", {}, 5, true, false, false, false, {}, -1},
                    FinishCase{"stored_job_gets_a_new_root_page", {}, 5, false, false, true, false,
                               {QStringLiteral("ShowNewRootPage")}, -1},
                    FinishCase{"no_delay_returns_at_once", {}, 0, false, false, false, false,
                               {QStringLiteral("ReturnToCaller")}, -1},
                    FinishCase{"no_delay_but_busy_stays", {}, 0, true, false, false, false, {}, -1},
                    // Without a caller to go back to, the start page follows whatever the delay.
                    FinishCase{"no_caller_gets_a_new_root_page", {}, 0, false, false, false, true,
                               {QStringLiteral("ShowNewRootPage")}, -1},
                    FinishCase{"no_caller_after_a_delay_gets_a_new_root_page", {}, 5, false, false, false, true,
                               {QStringLiteral("ShowNewRootPage")}, -1},
                    FinishCase{"no_caller_but_busy_stays", {}, 0, true, false, false, true, {}, -1},
                    FinishCase{"negative_delay_stays", {}, -1, false, false, false, false, {}, -1}),
    CaseName<FinishCase>);

} // namespace
