// The signing page's items: showing the current item, its acceptance, the
// signature capture and its answer, the confirmation panel and the preview.
#include "app/signing/SigningPageBase.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/RequestHolder.h"
#include "app/signing/PdfView.h"
#include "app/signing/PreviewPage.h"
#include "app/signing/SignatureCapturePage.h"
#include "app/signing/SigningPageImages.h"
#include "app/state/AppState.h"
#include "deployment/SigningPageTexts.h"
#include "platform/core/Error.h"
#include "platform/core/FireAndForget.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/MessagingCenter.h"
#include "platform/ui/ModalNavigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/PopupNavigation.h"
#include "service_client/contracts/Service1Record17.h"

#include <QLabel>
#include <QPushButton>

namespace penmark {

namespace {

const QString DoneTextBefore = QStringLiteral("Signatures done: ");
const QString DoneTextBetween = QStringLiteral(" of ");
const QString WithoutSignatureText = QStringLiteral(" (%1 submitted without a signature)");

const QString ItemViewFailed = QStringLiteral("Signing page: the item could not be shown:");
const QString CaptureFailed = QStringLiteral("Signing page: the signature capture could not be opened:");
const QString SignFailed = QStringLiteral("Signing page: the sign button failed:");
const QString MessageFailed = QStringLiteral("Signing page: the signature could not be taken:");
const QString PreviewFailed = QStringLiteral("Signing page: the preview could not be shown:");

// A null text and an empty text are told apart only here: an empty one is logged as a text with
// nothing after the colon, while the rest of the page treats both as no text.
void logAcceptance(const Service1Record06& item)
{
    if (item.Value034().isNull())
        AppLog::Log(QStringLiteral("Signing page: the item has no acceptance text."));
    else
        AppLog::Log(QStringLiteral("Signing page: acceptance text: ") + item.Value034());
}

} // namespace

// ---- The current item --------------------------------------------------------------------------

int SigningPageBase::itemCount() const
{
    // A missing job or a missing list throws, but an empty list is a valid answer of 0. With 0
    // items the range check in currentItem() then rejects every index.
    const auto job = CurrentJob();
    if (!job)
        throw Error(QStringLiteral("There is no signing job."));
    if (!job->SigningItems())
        throw Error(QStringLiteral("The signing job has no items."));
    return int(job->SigningItems()->size());
}

std::shared_ptr<Service1Record06> SigningPageBase::currentItem() const
{
    const int count = itemCount();
    // The index counts from zero and the message from one: index 2 in a job of two items gives "no
    // item 3".
    if (currentIndex < 0 || currentIndex >= count)
        throw Error(QStringLiteral("The signing job has no item %1.").arg(currentIndex + 1));
    // Neither the job nor its list is tested again, because itemCount() above would have thrown
    // without them. A null entry inside the list is still possible.
    auto item = CurrentJob()->SigningItems()->at(currentIndex);
    if (!item)
        throw Error(QStringLiteral("Item %1 of the signing job is missing.").arg(currentIndex + 1));
    return item;
}

// Fills the labels from the texts the page keeps in its fields, then adds what comes from the
// current item. It leaves the acceptance undecided: CheckEntry() does that from the label text set
// here, so it has to run afterwards.
void SigningPageBase::ShowCurrentItem()
{
    showText(HeaderValueLabel, headerText);
    showText(DetailValueLabel1, detailText1);
    showText(DetailValueLabel2, detailText2);
    showText(DetailValueLabel3, detailText3);
    showText(SummaryValueLabel1, summaryText1);
    showText(SummaryValueLabel2, summaryText2);
    showText(OptionalValueLabel1, optionalText1);
    DocumentView->SetDocument(documentBytes);
    OptionalCaptionLabel1->setVisible(!optionalText1.isEmpty());
    OptionalValueLabel1->setVisible(!optionalText1.isEmpty());
    showText(OptionalValueLabel2, optionalText2);
    OptionalCaptionLabel2->setVisible(!optionalText2.isEmpty());
    OptionalValueLabel2->setVisible(!optionalText2.isEmpty());

    const auto job = CurrentJob();
    // An empty job is only logged here, and the texts above stay on the page. Without this return
    // currentItem() would throw for the same job.
    if (!job || !job->SigningItems() || job->SigningItems()->isEmpty()) {
        AppLog::Log(QStringLiteral("Signing page: the job has no items to show."));
        return;
    }
    const auto item = currentItem();
    showItemPlace(*item);
    logAcceptance(*item);
    showAcceptanceText(*item);
    if (!item->Value035().isEmpty())
        captureReference = item->Value035();
    else
        AppLog::Log(QStringLiteral("Signing page: the item has no capture reference."));
}

// The item's acceptance text, or none: the check image goes with a text.
void SigningPageBase::showAcceptanceText(const Service1Record06& item)
{
    // Null becomes an empty string, so that no text has one form for the label and for the image's
    // visibility.
    const QString text = item.Value034().isNull() ? QString(QLatin1String("")) : item.Value034();
    showText(AcceptLabel, text);
    // applyEntryRule() may have hidden the label for the item before, so it has to be brought back
    // for this one.
    AcceptLabel->show();
    AcceptImage->setVisible(!text.isEmpty());
}

void SigningPageBase::showItemPlace(const Service1Record06& item)
{
    DocumentView->ShowPlace(item.PageNumber(), QPointF(item.StampX(), item.StampY()));
}

// Decides from the text in AcceptLabel whether the item counts as accepted at once or waits for
// the user's tap. The label must therefore already hold this item's text. The capture is opened
// only in the case without a text.
void SigningPageBase::applyEntryRule(bool openCapture)
{
    const QString text = AcceptLabel->text();
    if (text.isEmpty()) {
        // Must be set before the capture is opened: OpenSignatureCapture() shows a message and
        // stops while accepted is false.
        accepted = true;
        AcceptImage->hide();
        UpdateAcceptState();
        if (openCapture)
            OpenSignatureCapture();
        return;
    }
    // The marker counts only when the rules allow it. Otherwise it falls through and is handled as
    // an ordinary text that the user has to accept.
    if (text == deployment::signing::AcceptedElsewhereMarker && rules.MarkerAcceptsItem) {
        accepted = true;
        AcceptLabel->hide();
        AcceptImage->hide();
        UpdateAcceptState();
        return;
    }
    // Drops the acceptance of the item before, so each item with a text needs its own tap before
    // the sign button works.
    accepted = false;
    AcceptImage->show();
    UpdateAcceptState();
}

// Always asks for the capture when the item has no acceptance text, whereas UpdateItemView()
// leaves that to rules.OpensCaptureWithItem.
void SigningPageBase::CheckEntry()
{
    applyEntryRule(true);
}

void SigningPageBase::UpdateItemView()
{
    // currentItem() throws for an index outside the job and for a missing item, and both end in
    // reportFailure() below instead of reaching the caller.
    try {
        const auto item = currentItem();
        showText(OptionalValueLabel2, item->Value039());
        const bool optional2 = !OptionalValueLabel2->text().isEmpty();
        OptionalValueLabel2->setVisible(optional2);
        OptionalCaptionLabel2->setVisible(optional2);
        // Kept in the field as well, because ShowCurrentItem() fills this label from the field and
        // not from the item.
        optionalText2 = item->Value039();
        showItemPlace(*item);
        logAcceptance(*item);
        showAcceptanceText(*item);
        // Has to follow showAcceptanceText(), since the rule reads the label that call has just
        // filled.
        applyEntryRule(rules.OpensCaptureWithItem);
        if (!item->Value035().isEmpty())
            captureReference = item->Value035();
        // Items submitted without a signature are not signatures done.
        QString done = DoneTextBefore + QString::number(currentIndex - unsignedCount) + DoneTextBetween
                       + QString::number(itemCount());
        // With currentIndex 3, one unsigned item and five items in all, the line reads "Signatures
        // done: 2 of 5 (1 submitted without a signature)". Without unsigned items the bracket is
        // left out.
        if (unsignedCount > 0)
            done += WithoutSignatureText.arg(unsignedCount);
        setMessage(done, Tone::Normal);
        detailText2 = item->Value058();
        showText(DetailValueLabel2, detailText2);
    } catch (const std::exception& error) {
        reportFailure(ItemViewFailed, error);
    }
}

// ---- Acceptance --------------------------------------------------------------------------------

void SigningPageBase::UpdateAcceptState()
{
    // Image and sign button both follow the one flag, so code that changes accepted calls this
    // method afterwards. The size 20 equals the fixed size the layout gives the image.
    AcceptImage->setPixmap(SigningPageImages::Load(accepted ? SigningPageImages::CheckedImage
                                                            : SigningPageImages::UncheckedImage,
                                                   20));
    SignButton->setEnabled(accepted);
}

void SigningPageBase::ToggleAccepted()
{
    // A second tap takes the acceptance back and disables the sign button again.
    accepted = !accepted;
    UpdateAcceptState();
}

// ---- The signature capture ---------------------------------------------------------------------

SignatureCapturePage* SigningPageBase::CapturePage() const
{
    return capturePage;
}

void SigningPageBase::OpenSignatureCapture()
{
    if (!accepted) {
        RunWorkflow(ShowMessageAsync(CheckInputTitle, AcceptFirstMessage), CheckInputTitle);
        return;
    }
    try {
        // Allows one capture at a time. captureOpening covers the time from the request until the
        // page object exists, and capturePage the time after that.
        if (captureOpening || capturePage) {
            AppLog::Log(QStringLiteral("Signing page: the signature capture is open already."));
            return;
        }
        // One subscription, however often the capture was opened before.
        ui::MessagingCenter::Unsubscribe<SignatureCapturePage>(this, SignatureCapturePage::SignedMessage);
        ui::MessagingCenter::Subscribe<SignatureCapturePage>(
            this, SignatureCapturePage::SignedMessage, [this](SignatureCapturePage* page) { OnSignatureMessage(page); });
        // Read before captureOpening is set: if this throws, the flag stays false and the next
        // attempt is not turned away as already open.
        const bool certificateMode = request->Definition().Kind() == deployment::signing::CertificateSignKind;
        captureOpening = true;
        // The signing page may be destroyed before the queued call runs. The guarded pointer is
        // then null and no capture is created.
        QPointer<SigningPageBase> self = this;
        ui::MainThread::BeginInvokeOnMainThread([self, certificateMode] {
            if (!self)
                return;
            self->captureOpening = false;
            auto* page = new SignatureCapturePage(self->detailText2, self->captureReference, certificateMode);
            self->capturePage = page;
            StartTask(ui::PopupNavigation::PushAsync(page), QStringLiteral("Opening the signature capture"));
        });
        AppLog::Log(QStringLiteral("Signing page: the signature capture opens."));
    } catch (const std::exception& error) {
        reportFailure(CaptureFailed, error);
    }
}

// The message branch of OpenSignatureCapture() lies outside that method's own try block, so an
// exception can still arrive here. It is logged, as none may leave a Qt slot.
void SigningPageBase::OnSignClicked()
{
    try {
        OpenSignatureCapture();
    } catch (const std::exception& error) {
        AppLog::Failure(SignFailed, error);
    }
}

void SigningPageBase::OnSignatureMessage(SignatureCapturePage* page)
{
    try {
        // The subscription ends before the submission starts: the submission
        // may open the next item's capture, which subscribes anew.
        ui::MessagingCenter::Unsubscribe<SignatureCapturePage>(this, SignatureCapturePage::SignedMessage);
        // Only the capture this page opened frees the place for a new one. A message from another
        // page object leaves the pointer as it is.
        if (page == capturePage)
            capturePage = nullptr;
        // A null page and a page without a result both mean that the user left without signing,
        // and nothing is submitted.
        if (page && page->Result) {
            AppLog::Log(QStringLiteral("Signing page: a signature arrived."));
            RunWorkflow(SubmitSignature(*page->Result), QStringLiteral("Submitting the signature"));
        } else {
            AppLog::Log(QStringLiteral("Signing page: the capture was left without a signature."));
        }
    } catch (const std::exception& error) {
        AppLog::Failure(MessageFailed, error);
    }
}

// ---- Confirmation panel and preview ------------------------------------------------------------

void SigningPageBase::OnNoSignatureClicked()
{
    // Submits nothing yet: the user has to confirm in the panel, whose confirming button calls
    // SubmitWithoutSignature().
    ShowConfirmPanel();
}

void SigningPageBase::ShowConfirmPanel()
{
    ConfirmPanel->show();
}

void SigningPageBase::OnConfirmPanelClosed()
{
    ConfirmPanel->hide();
    AppLog::Log(QStringLiteral("Signing page: the confirmation panel was closed."));
}

void SigningPageBase::OnPreviewClicked()
{
    try {
        // The lambda takes its own copy, which shares the bytes and is cheap. The preview thus
        // needs neither this page nor its field by the time the call runs.
        const QByteArray document = documentBytes;
        ui::MainThread::BeginInvokeOnMainThread([document] {
            StartTask(ui::ModalNavigation::PushModalAsync(new PreviewPage(document)),
                      QStringLiteral("Showing the preview"));
        });
    } catch (const std::exception& error) {
        AppLog::Failure(PreviewFailed, error);
    }
}

} // namespace penmark
