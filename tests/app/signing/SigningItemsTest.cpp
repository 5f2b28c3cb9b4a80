// The signing page's items: acceptance, the capture and its answer, the
// confirmation panel, and how each variant moves to the next item.
#include "SigningPageFixture.h"

#include "app/signing/SigningPageImages.h"
#include "deployment/SigningPageTexts.h"
#include "platform/ui/Overlay.h"

#include <QLabel>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPushButton>
#include <QTest>

using namespace penmark;
using namespace penmark::test;

namespace {

using penmark::test::PrintTo;

// Runs the same checks on the phone and the tablet page, each opened by the fixture with a job
// whose acceptance texts decide how signing starts. An item without a text counts as accepted,
// while one with a text keeps the sign button disabled until the row is pressed. Further down,
// cases with an expected outcome per variant cover the points where the two pages behave
// differently. Moving to another item takes two calls in order, SetCurrentIndex and then
// UpdateItemView.
class SigningItemsTest : public SigningPageFixture, public testing::WithParamInterface<PageVariant>
{
protected:
    static bool showsImage(QLabel* image, const QString& name)
    {
        // A label does not know which file its pixmap came from, so the pixels are compared with a
        // fresh load at the same size.
        return image->pixmap().toImage() == SigningPageImages::Load(name, 20).toImage();
    }
};

TEST_P(SigningItemsTest, AnItemWithoutAcceptanceTextOpensTheCaptureByItself)
{
    SigningPageBase* page = Open(GetParam(), MakeJob({QString(), QString()}), MakeRequest(-1));

    SignatureCapturePage* capture = Capture();
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->ItemTextLabel->text(), QStringLiteral("Signature 1"));
    // MakeJob numbers the references from 1, so the item at index 0 carries "ref-1".
    EXPECT_EQ(capture->SignaturePad->ItemTag, QVariant(QStringLiteral("ref-1")));
    EXPECT_FALSE(capture->CertificateMode);
    EXPECT_TRUE(page->Accepted());
    EXPECT_TRUE(page->SignButton->isEnabled());
    EXPECT_TRUE(page->AcceptImage->isHidden());
}

TEST_P(SigningItemsTest, AnAcceptanceTextMustBeAcceptedBeforeSigning)
{
    SigningPageBase* page = Open(GetParam(), MakeJob({QStringLiteral("I have read the lease.")}), MakeRequest(-1));

    EXPECT_EQ(page->AcceptLabel->text(), QStringLiteral("I have read the lease."));
    EXPECT_FALSE(page->AcceptImage->isHidden());
    EXPECT_TRUE(showsImage(page->AcceptImage, SigningPageImages::UncheckedImage));
    EXPECT_FALSE(page->SignButton->isEnabled());
    EXPECT_FALSE(CaptureShown());

    // Asked for directly, the capture is refused with an alert.
    page->OpenSignatureCapture();
    // The alert comes up asynchronously, so the test waits for it before reading its text.
    ASSERT_TRUE(WaitUntil([&] { return alerts->Alerts().size() == 1; }));
    EXPECT_EQ(alerts->Texts().first(),
              SigningPageBase::CheckInputTitle + QLatin1Char('|') + SigningPageBase::AcceptFirstMessage);
    EXPECT_FALSE(CaptureShown());

    QTest::mouseClick(page->AcceptRow, Qt::LeftButton);
    EXPECT_TRUE(showsImage(page->AcceptImage, SigningPageImages::CheckedImage));
    EXPECT_TRUE(page->SignButton->isEnabled());
    // Three presses give accepted, not accepted, accepted; the odd count leaves the item accepted
    // for the signing below.
    QTest::mouseClick(page->AcceptRow, Qt::LeftButton);
    EXPECT_FALSE(page->SignButton->isEnabled());
    QTest::mouseClick(page->AcceptRow, Qt::LeftButton);

    // A second press before the capture is up opens no second one.
    page->OnSignClicked();
    page->OnSignClicked();
    EXPECT_NE(Capture(), nullptr);
    // A second capture still waiting in the event queue would reach the stack here, before the
    // popups are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::PopupNavigation::PopupStack().size(), 1);
    // The open capture accounts for one subscription; a second would mean its answer could be
    // handled twice.
    EXPECT_EQ(ui::MessagingCenter::SubscriptionCount(), 1);
}

TEST_P(SigningItemsTest, LeavingTheCaptureWithoutSigningSubmitsNothingAndSigningCanStartAgain)
{
    // This job is kept on the device instead of going to the service, so the empty database below
    // shows that nothing was submitted.
    SigningPageBase* page = Open(GetParam(), MakeJob({QString()}, false), MakeRequest(-1));

    // No result makes the helper press cancel and wait until no workflow runs, so the state
    // checked next is final.
    Answer(page, std::nullopt);

    EXPECT_FALSE(page->LocalRecord().has_value());
    EXPECT_TRUE(database->GetAll().isEmpty());
    EXPECT_FALSE(page->IsBusy());
    EXPECT_EQ(page->CurrentIndex(), 0);
    EXPECT_TRUE(page->SignButton->isEnabled());
    ASSERT_TRUE(WaitUntil([] { return !CaptureShown(); }));
    // A subscription left behind would still be listening when the next capture opens.
    EXPECT_EQ(ui::MessagingCenter::SubscriptionCount(), 0);

    QTest::mouseClick(page->SignButton, Qt::LeftButton);
    EXPECT_NE(Capture(), nullptr);
}

TEST_P(SigningItemsTest, TheConfirmationPanelOpensAndCloses)
{
    SigningPageBase* page = Open(GetParam(), MakeJob({QStringLiteral("I agree.")}), MakeRequest(-1));

    QTest::mouseClick(page->NoSignatureButton, Qt::LeftButton);
    EXPECT_TRUE(page->ConfirmPanel->isVisible());
    page->OnConfirmPanelClosed();
    EXPECT_FALSE(page->ConfirmPanel->isVisible());
}

// The page the document view shows (counted from 1; Qt's own current page:
// the page at the upper part of the view).
int shownPage(SigningPageBase* page)
{
    auto* renderer = page->findChild<PdfViewRenderer*>();
    // The control is the PDF view module's view over QtPdf.
    auto* control = renderer ? qobject_cast<QPdfView*>(renderer->Control()) : nullptr;
    // Qt counts pages from 0, so its page 1 is returned as 2; 0 is left to mean that no PDF view
    // was found.
    return control ? control->pageNavigator()->currentPage() + 1 : 0;
}

TEST_P(SigningItemsTest, TheDocumentShowsTheCurrentItemsPageAlsoWhenTheDocumentIsReplaced)
{
    FixturePage a4;
    a4.MediaBox = "[0 0 595 842]";
    // Replaces the fixture's one-page document under the same name. Open reads the file from this
    // map, so this has to come first.
    files->files.insert(QString::fromLatin1(DocumentFile), MakePdf({a4, a4, a4}));
    auto job = MakeJob({QStringLiteral("Clause 1"), QStringLiteral("Clause 2")});
    // MakeJob puts items on page 1, where a view that never moved would also be; pages 2 and 3
    // tell the two apart.
    job->SigningItems()->at(0)->SetPageNumber(2);
    job->SigningItems()->at(1)->SetPageNumber(3);
    SigningPageBase* page = Open(GetParam(), job, MakeRequest(-1));

    // The view gets to the page some time after the page opens, so the number is polled and the
    // one reached is printed on failure.
    EXPECT_TRUE(WaitUntil([page] { return shownPage(page) == 2; })) << "shows page " << shownPage(page);

    // The document comes back from a submission or a stamping.
    page->DocumentView->SetDocument(MakePdf({a4, a4, a4}));
    EXPECT_TRUE(WaitUntil([page] { return shownPage(page) == 2; })) << "shows page " << shownPage(page);

    // The index is set first because the update shows the item it points to.
    page->SetCurrentIndex(1);
    page->UpdateItemView();
    EXPECT_TRUE(WaitUntil([page] { return shownPage(page) == 3; })) << "shows page " << shownPage(page);
}

INSTANTIATE_TEST_SUITE_P(Variants, SigningItemsTest, testing::Values(PhonePage, TabletPage), VariantName);

// ---- Where the variants differ ---------------------------------------------------------------

TEST_F(SigningPageFixture, TheAcceptedElsewhereMarkerLetsOnlyTheTabletPageSignAtOnce)
{
    const QString marker = deployment::signing::AcceptedElsewhereMarker;
    SigningPageBase* phone = Open(PhonePage, MakeJob({marker}), MakeRequest(-1));
    // To the phone page the marker is ordinary acceptance text, shown and still to be accepted.
    EXPECT_EQ(phone->AcceptLabel->text(), marker);
    EXPECT_FALSE(phone->AcceptLabel->isHidden());
    EXPECT_FALSE(phone->SignButton->isEnabled());

    SigningPageBase* tablet = Open(TabletPage, MakeJob({marker}), MakeRequest(-1));
    EXPECT_TRUE(tablet->AcceptLabel->isHidden());
    EXPECT_TRUE(tablet->AcceptImage->isHidden());
    EXPECT_TRUE(tablet->Accepted());
    EXPECT_TRUE(tablet->SignButton->isEnabled());
    // The marker only takes away the acceptance step; unlike an item with no text at all, it does
    // not open the capture by itself.
    EXPECT_FALSE(CaptureShown());
}

struct NextItemCase
{
    PageVariant variant;
    // Whether moving on to an item without acceptance text opens the capture with no press on the
    // sign button.
    bool captureOpens;
};

// The fixture's PrintTo template needs a `name` in the case itself; here the name lies inside the
// variant.
void PrintTo(const NextItemCase& c, std::ostream* out)
{
    *out << c.variant.name;
}

// Has a parameter type of its own because the expected outcome differs between the variants, which
// PageVariant alone cannot say.
class NextItemView : public SigningPageFixture, public testing::WithParamInterface<NextItemCase>
{
};

TEST_P(NextItemView, TheNextItemShowsTheCountDoneAndItsOwnAcceptance)
{
    const NextItemCase& c = GetParam();
    // The item without a text stands between two that have one, so both changes are seen:
    // acceptance dropped, then asked for again.
    SigningPageBase* page = Open(c.variant, MakeJob({QStringLiteral("I agree."), QString(), QStringLiteral("Clause 3")}),
                                 MakeRequest(-1));
    page->SetCurrentIndex(1);
    page->UpdateItemView();

    // Index 1 means one item is done, while the title of the item shown is numbered index + 1,
    // giving "Signature 2".
    EXPECT_EQ(page->MessageLabel->text(), QStringLiteral("Signatures done: 1 of 3"));
    EXPECT_EQ(page->DetailValueLabel2->text(), QStringLiteral("Signature 2"));
    EXPECT_EQ(page->CaptureReference(), QStringLiteral("ref-2"));
    // MakeJob gives this optional value ("Tenant") to the first item alone, so its label has to
    // disappear for the second.
    EXPECT_TRUE(page->OptionalValueLabel2->isHidden());
    // The first item's acceptance text does not stay beside an item without one.
    EXPECT_EQ(page->AcceptLabel->text(), QString());
    EXPECT_TRUE(page->Accepted());
    EXPECT_TRUE(page->SignButton->isEnabled());
    EXPECT_EQ(CaptureShown(), c.captureOpens);

    page->SetCurrentIndex(2);
    page->UpdateItemView();
    EXPECT_EQ(page->AcceptLabel->text(), QStringLiteral("Clause 3"));
    // The acceptance that item 2 had without a text must not carry over to item 3.
    EXPECT_FALSE(page->Accepted());
    EXPECT_FALSE(page->SignButton->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Variants, NextItemView,
                         testing::Values(NextItemCase{PhonePage, true}, NextItemCase{TabletPage, false}),
                         [](const testing::TestParamInfo<NextItemCase>& info) {
                             // CaseName cannot be used here for the same reason: the name is one
                             // level down, in the variant.
                             return std::string(info.param.variant.name);
                         });

} // namespace
