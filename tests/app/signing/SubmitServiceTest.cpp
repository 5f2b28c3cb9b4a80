// The service route against the local peer: a job of two items signed and
// submitted item by item, a submission without signature, and what each
// failure of the service leaves behind.
#include "SigningPageFixture.h"

#include "app/signing/PdfView.h"
#include "app/signing/SignatureBinaryFormat.h"
#include "app/signing/SignatureSerializer.h"
#include "peer/ServiceRoutes.h"
#include "platform/ui/Overlay.h"
#include "support/PadSigning.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace penmark;
using namespace penmark::test;

namespace {

using penmark::test::PrintTo;

// Signs jobs against a local peer and compares what the peer received with what the capture handed
// back. Each test lines up the peer's answers before the page opens, lets a signature or a refusal
// to sign run to its end, and then reads the recorded calls. An accepted answer brings a new
// document, which replaces the page's own before the next item follows. The path below is the
// common start of the submitted fields' names; the assertions append the field they want.
const QString Document = QStringLiteral("arg0/Value168/Service1Record20/");

class SubmitServiceTest : public SigningPageFixture
{
public:
    // What the service reads of a submitted signature: the signature data
    // opened with the document key.
    static SignatureData ReceivedData(const peer::ServiceCall& call)
    {
        // Works inwards: the document key is opened first, since the signature data cannot be
        // decrypted without it, then the Base64 text is decoded, decrypted and parsed. An absent
        // field turns into empty bytes on the way, so the mismatch shows in the caller's
        // comparisons.
        const QString key = QString::fromUtf8(call.Opened(Document + QStringLiteral("Value174")).value_or(QByteArray()));
        const QByteArray cipher = QByteArray::fromBase64(call.Value(Document + QStringLiteral("Value177")).value_or(QString()).toLatin1());
        return SignatureBinaryFormat::ReadSignatureData(CryptoService().DecryptBytes(cipher, key).value_or(QByteArray()));
    }

    static QByteArray ReceivedImage(const peer::ServiceCall& call)
    {
        // The image travels as plain Base64, without the document key that the signature data
        // needs.
        return QByteArray::fromBase64(call.Value(Document + QStringLiteral("Value176")).value_or(QString()).toLatin1());
    }
};

// Draws a stroke on the open capture's pad with a pen and presses done;
// answers what the capture handed back.
SignatureResult signOnThePad(SigningPageBase* page)
{
    // EXPECT is used throughout, because the ASSERT macros return without a value and this
    // function has to return a result. If the capture gave none, the caller gets a default one.
    const std::optional<SignatureResult> result = SignOnPad(OpenCapturePage());
    EXPECT_TRUE(result.has_value());
    // Done on the pad is just the start of the submission. Waiting until no workflow runs, for up
    // to 30 seconds, means the peer's answer has been worked in before the caller looks at the
    // page.
    EXPECT_TRUE(WaitUntil([page] { return page->RunningWorkflows() == 0; }, 30000));
    return result.value_or(SignatureResult());
}

class ServiceRoad : public SubmitServiceTest, public testing::WithParamInterface<PageVariant>
{
};

TEST_P(ServiceRoad, TwoItemsAreSignedOnThePadAndSubmittedOneAfterTheOther)
{
    // The answers are used in order, so the first document belongs to ITEM-1 and the second to
    // ITEM-2.
    ServeSubmissions({SubmissionAnswer(QByteArray("%PDF-first")), SubmissionAnswer(QByteArray("%PDF-second"))});
    AppState::SetIsBusy(true);
    // Neither item has an acceptance text, so each capture opens without a click and signOnThePad
    // can go straight to the pad.
    SigningPageBase* page = Open(GetParam(), MakeJob({QString(), QString()}), MakeRequest(-1));

    const SignatureResult first = signOnThePad(page);

    ASSERT_EQ(Submissions().size(), 1);
    EXPECT_EQ(page->CurrentIndex(), 1);
    EXPECT_EQ(AppState::CurrentItemId(), QStringLiteral("ITEM-2"));
    // The page must hold and show the returned document, not the one the job came with, so that
    // the second item continues from the signed state.
    EXPECT_EQ(page->DocumentBytes(), QByteArray("%PDF-first"));
    EXPECT_EQ(page->DocumentView->Document(), QByteArray("%PDF-first"));
    EXPECT_EQ(page->MessageLabel->text(), QStringLiteral("Signatures done: 1 of 2"));
    EXPECT_TRUE(alerts->Texts().contains(QStringLiteral("Signed|The signature was submitted. Signatures still to do: 1.")));
    EXPECT_FALSE(page->IsBusy());
    EXPECT_FALSE(AppState::IsBusy());

    // Both variants open the next item's capture: the phone page with the
    // item, the tablet page once the alert is dismissed.
    const SignatureResult second = signOnThePad(page);

    const QList<peer::ServiceCall> calls = Submissions();
    ASSERT_EQ(calls.size(), 2);
    // Kept in signing order, so that index i names both a capture result and the call that carried
    // it. The trailing underscore avoids the C++ keyword.
    const QList<SignatureResult> signed_{first, second};
    for (int i = 0; i < 2; ++i) {
        const peer::ServiceCall& call = calls.at(i);
        EXPECT_EQ(call.Value(Document + QStringLiteral("Value175")), QStringLiteral("ITEM-%1").arg(i + 1));
        // "0" marks a submission with a signature; the item declined in the next test carries "7"
        // in the same field.
        EXPECT_EQ(call.Value(Document + QStringLiteral("Value178")), QStringLiteral("0"));
        EXPECT_EQ(ReceivedImage(call), signed_.at(i).Image);
        const SignatureData data = ReceivedData(call);
        // The point data begins with the input type as text. It has to be split off before the
        // rest can be read as points.
        const SignatureSerializer::TextPrefixed points = SignatureSerializer::SplitTextPrefix(data.PointData);
        EXPECT_EQ(points.Prefix, QStringLiteral("stylus"));
        // Comparing with the captured points shows that nothing was lost or rounded on the way
        // through writing, encryption and transport.
        EXPECT_EQ(SignatureBinaryFormat::ReadPoints(points.Stream), *signed_.at(i).Points);
        EXPECT_EQ(data.Metadata.InputType, QStringLiteral("stylus"));
        EXPECT_EQ(data.Metadata.DeviceId, QStringLiteral("device-1"));
    }
    EXPECT_EQ(page->MessageLabel->text(), SigningPageBase::CompletedText);
    EXPECT_EQ(page->DocumentBytes(), QByteArray("%PDF-second"));
    EXPECT_TRUE(alerts->Texts().contains(QStringLiteral("Signed|All signatures of the document were submitted.")));
    EXPECT_FALSE(AppState::IsBusy());
}

INSTANTIATE_TEST_SUITE_P(Variants, ServiceRoad, testing::Values(PhonePage, TabletPage), VariantName);

// An item submitted without a signature is marked so for its own
// submission only, and the page counts and words it as unsigned: never as
// a signature done.
TEST_F(SubmitServiceTest, OnlyTheSubmissionWithoutSignatureIsMarkedSoAndCountedAsUnsigned)
{
    ServeSubmissions({SubmissionAnswer(QByteArray("%PDF-declined")), SubmissionAnswer(QByteArray("%PDF-signed"))});
    SigningPageBase* page = Open(TabletPage, MakeJob({QStringLiteral("Clause 1"), QStringLiteral("Clause 2")}), MakeRequest(-1));

    // The button brings up the confirmation, and the call after it plays the confirming answer.
    // The panel has to be gone again once the submission is over.
    QTest::mouseClick(page->NoSignatureButton, Qt::LeftButton);
    page->SubmitWithoutSignature();
    ASSERT_TRUE(WaitUntil([page] { return page->RunningWorkflows() == 0; }, 30000));
    // The submit mode is application-wide. Left as it was for the declined item, it would mark the
    // next submission as unsigned too, which the "0" of the second call rules out.
    EXPECT_EQ(AppState::SubmitModeText(), AppState::InitialSubmitModeText);
    EXPECT_FALSE(page->ConfirmPanel->isVisible());
    EXPECT_EQ(page->CurrentIndex(), 1);
    // The page moved on to index 1, yet the item does not count as done: 0 of 2, with the unsigned
    // one named separately.
    EXPECT_EQ(page->MessageLabel->text(), QStringLiteral("Signatures done: 0 of 2 (1 submitted without a signature)"));
    EXPECT_EQ(alerts->Texts(), QStringList{SigningPageBase::NotSignedTitle
                                           + QStringLiteral("|The item was submitted without a signature. Items "
                                                            "still to do: 1.")});

    // This item has an acceptance text, so the tick must come before the click on the sign button,
    // which would otherwise still be disabled.
    QTest::mouseClick(page->AcceptRow, Qt::LeftButton);
    QTest::mouseClick(page->SignButton, Qt::LeftButton);
    Answer(page, Handwriting());

    const QList<peer::ServiceCall> calls = Submissions();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls.at(0).Value(Document + QStringLiteral("Value178")), QStringLiteral("7"));
    // The image field is missing altogether for the declined item, not sent empty.
    EXPECT_FALSE(calls.at(0).Value(Document + QStringLiteral("Value176")).has_value());
    EXPECT_EQ(calls.at(1).Value(Document + QStringLiteral("Value178")), QStringLiteral("0"));
    EXPECT_EQ(ReceivedImage(calls.at(1)), Handwriting().Image);
    EXPECT_EQ(page->MessageLabel->text(), QStringLiteral("Done: 1 of 2 items signed, 1 submitted without a signature."));
    EXPECT_EQ(alerts->Texts().last(), SigningPageBase::SubmittedTitle
                                          + QStringLiteral("|The document was submitted: 1 of 2 items signed, 1 "
                                                           "without a signature."));
}

// ---- What a failure of the service leaves ------------------------------------------------------

struct ServiceFailure
{
    const char* name;
    QList<peer::PeerResponse> answers;
    // The job ends in the failed state (else the item stays current).
    bool failedState;
};

class ServiceFailures : public SubmitServiceTest, public testing::WithParamInterface<ServiceFailure>
{
};

// Every failure must leave the page on the first item with its original document, and clear the
// page's busy state, its overlay and the application's busy flag, which is set beforehand for that
// purpose.
TEST_P(ServiceFailures, LeaveNothingBusyAndNothingSigned)
{
    const ServiceFailure& c = GetParam();
    ServeSubmissions(c.answers);
    AppState::SetIsBusy(true);
    SigningPageBase* page = Open(PhonePage, MakeJob({QString(), QString()}), MakeRequest(-1));

    Answer(page, Handwriting());

    EXPECT_EQ(page->CurrentIndex(), 0);
    EXPECT_FALSE(page->IsBusy());
    EXPECT_FALSE(page->BusyOverlay->isVisible());
    EXPECT_FALSE(AppState::IsBusy());
    EXPECT_EQ(page->DocumentBytes(), files->files.value(DocumentFile));
    ASSERT_FALSE(alerts->Texts().isEmpty());
    // The first alert tells the endings apart: the failed state puts its own title in front, while
    // a recoverable failure has the error title behind the bar.
    if (c.failedState) {
        EXPECT_EQ(page->MessageLabel->text(), SigningPageBase::FailedText);
        EXPECT_EQ(alerts->Texts().first(), SigningPageBase::NotSignedTitle + u'|' + SigningPageBase::NotSignedMessage);
    } else {
        EXPECT_NE(page->MessageLabel->text(), SigningPageBase::FailedText);
        EXPECT_TRUE(alerts->Texts().first().contains(u'|' + SigningPageBase::ErrorTitle));
        EXPECT_TRUE(page->SignButton->isEnabled()) << "the signer can sign the item again";
    }
}

// A refused answer leaves the item open even though it carries a document. An accepted answer
// without a document ends the job as failed, as there is nothing to continue with.
INSTANTIATE_TEST_SUITE_P(
    Answers, ServiceFailures,
    testing::Values(ServiceFailure{"fault_twice", {peer::SoapAnswers::Fault(QStringLiteral("s:Server"), QStringLiteral("down"))}, false},
                    ServiceFailure{"not_accepted", {SigningPageFixture::SubmissionAnswer(QByteArray("%PDF-x"), false)}, false},
                    ServiceFailure{"no_document", {SigningPageFixture::SubmissionAnswer(std::nullopt)}, true}),
    CaseName<ServiceFailure>);

} // namespace
