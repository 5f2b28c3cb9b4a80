#pragma once

#include "app/models/StoredRequest.h"
#include "app/signing/ISigningPage.h"
#include "app/signing/SignatureResult.h"
#include "app/signing/SigningPageElements.h"
#include "app/signing/SigningPageLayout.h"
#include "app/signing/SigningPageRules.h"
#include "platform/ui/ContentPage.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace penmark {

class IFileService;
class RequestHolder;
class Service1Record06;
class Service1Record17;
class Service1Record45;
class SignatureCapturePage;

// One signing job worked through item by item: what both signing page
// variants do. The variant (SigningPage, SigningPage2) gives the layout and
// the SigningPageRules at the few points where the two behave differently.
//
// The job is AppState::CurrentJob(); its items are its SigningItems, the
// current one the item at CurrentIndex. For each item the page shows its
// texts and its acceptance text, lets the signer accept it, opens the
// SignatureCapturePage (a popup) and takes its result through
// SignatureCapturePage::SignedMessage. The submit flow checks the signature
// when the request's configuration asks for it, serializes the signature
// data and either submits the item to the service or keeps it in the local
// database (KeepLocally, LocalRoute), stamping it into the document on the
// device when the job asks for it; then the next item follows, and after
// the last one the page shows its completed state and ends the job
// (FinishAsync).
//
// Every way out of a submission leaves the page's busy state and
// AppState::IsBusy() off. An item counts as done only when its submission
// was accepted or its entry stored (and, when the job stamps on the device,
// the stamped document written); otherwise it stays current, the failure is
// shown and the signer can try again.
//
// The page's code is split by responsibility: SigningPageBase.cpp (page
// state, appearing, header, end states, alerts, end of the job),
// SigningPageItems.cpp (items, acceptance, capture, panel, preview) and
// SigningPageSubmit.cpp (the submit flow); LocalSubmitRoute keeps items in
// the local database.
class SigningPageBase : public ui::ContentPage, public ISigningPage, public SigningPageElements
{
    Q_OBJECT

public:
    ~SigningPageBase() override;

    SigningPageVariant Variant() const { return variant; }
    const SigningPageRules& Rules() const { return rules; }

    // ---- Page state --------------------------------------------------------------------------
    QString JobResponse() const { return jobResponse; }
    void SetJobResponse(const QString& value) override { jobResponse = value; }
    QByteArray DocumentBytes() const { return documentBytes; }
    void SetDocumentBytes(const QByteArray& document) override { documentBytes = document; }
    bool LocalRoute() const { return localRoute; }
    void SetLocalRoute(bool on) override { localRoute = on; }
    // Set by the start-up: the job's signatures are kept on this device
    // (its address record's service flag is not set).
    bool KeepLocally() const { return keepLocally; }
    void SetKeepLocally(bool on) { keepLocally = on; }
    // The job's record in the local database; its entries tell how many
    // items are done.
    const std::optional<StoredRequest>& LocalRecord() const { return localRecord; }
    void SetLocalRecord(const std::optional<StoredRequest>& record) override { localRecord = record; }
    QString JobText() const { return jobText; }
    void SetJobText(const QString& text) override { jobText = text; }
    // AppState::CurrentJob().
    std::shared_ptr<Service1Record17> CurrentJob() const;
    void SetCurrentJob(std::shared_ptr<Service1Record17> job);
    // Never null: an empty holder when none was set.
    std::shared_ptr<RequestHolder> Request() const { return request; }
    void SetRequest(std::shared_ptr<RequestHolder> holder) override;
    int CurrentIndex() const { return currentIndex; }
    void SetCurrentIndex(int index) { currentIndex = index; }
    // The signer may sign the current item.
    bool Accepted() const { return accepted; }
    void SetAccepted(bool value) { accepted = value; }
    QString HeaderText() const { return headerText; }
    void SetHeaderText(const QString& text) override { headerText = text; }
    QString DetailText1() const { return detailText1; }
    void SetDetailText1(const QString& text) override { detailText1 = text; }
    QString DetailText2() const { return detailText2; }
    void SetDetailText2(const QString& text) override { detailText2 = text; }
    QString DetailText3() const { return detailText3; }
    void SetDetailText3(const QString& text) override { detailText3 = text; }
    QString SummaryText1() const { return summaryText1; }
    void SetSummaryText1(const QString& text) override { summaryText1 = text; }
    QString SummaryText2() const { return summaryText2; }
    void SetSummaryText2(const QString& text) override { summaryText2 = text; }
    int ReturnDelaySeconds() const { return returnDelaySeconds; }
    void SetReturnDelaySeconds(int seconds) override { returnDelaySeconds = seconds; }
    // The current item's reference, handed to the capture page.
    QString CaptureReference() const { return captureReference; }
    void SetCaptureReference(const QString& reference) { captureReference = reference; }
    QString OptionalText1() const { return optionalText1; }
    void SetOptionalText1(const QString& text) override { optionalText1 = text; }
    QString OptionalText2() const { return optionalText2; }
    void SetOptionalText2(const QString& text) override { optionalText2 = text; }
    // The start-up has not run yet.
    bool FirstAppearance() const { return firstAppearance; }
    // The open capture page, until it answers (null once it is gone).
    SignatureCapturePage* CapturePage() const;

    // ---- Page logic (SigningPageBase.cpp) ---------------------------------------------------
    ui::ContentPage* Page() override { return this; }
    // Once, on the first appearance: decides KeepLocally, then shows the
    // completed state (no items, or a stored record with every item done) or
    // applies the acceptance rule to the current item (resuming a stored
    // record at its first item without entry). A job kept on this device
    // whose signatures go into a document file that does not hold the
    // document shown (LocalSubmitRoute::DocumentFileRefusal) is refused
    // here instead: the page shows the failed state without its buttons,
    // says why in an alert that is always shown, and then ends the job.
    void StartUp();
    void UpdateHeader() override;
    void ShowCompletedState();
    void ShowFailedState();
    // The end of the job: the root page's documents when someone is signed
    // in; otherwise by ReturnDelaySeconds: return to the caller after that
    // many seconds (the main page becomes a new root page instead when the
    // page works on a stored record), at once, or stay. No return while the
    // application is busy. Never fails.
    QCoro::Task<void> FinishAsync();
    // A one-button alert, skipped when the request's first number is 0 and
    // the title does not carry AlertMarker (see SigningPageRules). Completes
    // when dismissed or skipped.
    QCoro::Task<void> ShowMessageAsync(QString title, QString message);
    // Shows the error (its message under `title`) with the offer to share a
    // report; callers start it without awaiting it.
    QCoro::Task<void> ShowErrorAsync(const QString& title, const std::exception& error);

    // ---- Items and capture (SigningPageItems.cpp) ---------------------------------------------
    void ShowCurrentItem() override;
    // Applies the acceptance rule to the acceptance text shown: no text
    // means accepted (and the capture opens), otherwise the signer accepts
    // first (the accepted-elsewhere marker: see SigningPageRules).
    void CheckEntry();
    // Shows the item at CurrentIndex after it changed, with the count of
    // signatures done (items submitted without one are not counted as
    // signed, and named) in the message line.
    void UpdateItemView();
    void UpdateAcceptState();
    void ToggleAccepted() override;
    // Opens the capture page for the current item (refused with an alert
    // while the item is not accepted).
    void OpenSignatureCapture();
    void OnSignClicked() override;
    void OnSignatureMessage(SignatureCapturePage* page);
    void OnNoSignatureClicked() override;
    void ShowConfirmPanel();
    void OnConfirmPanelClosed() override;
    void OnPreviewClicked() override;

    // ---- Submit flow (SigningPageSubmit.cpp) --------------------------------------------------
    // Checks, serializes and submits (or keeps) the current item's signature.
    QCoro::Task<void> SubmitSignature(SignatureResult result);
    // The panel's confirming button: starts SubmitWithoutSignatureAsync.
    void SubmitWithoutSignature() override;
    // Submits (or keeps) the current item without a signature: this
    // submission alone is marked as submitted without signature.
    QCoro::Task<void> SubmitWithoutSignatureAsync();
    // The service's answer to a submission: its document is shown, the next
    // item follows or the job ends; an answer without document ends the job
    // in the failed state.
    QCoro::Task<void> HandleSubmitResultAsync(std::shared_ptr<Service1Record45> result, QString jobValue);

    // ---- Texts other code and tests compare with ---------------------------------------------
    // Titles that carry this text (in any case) are shown whatever the
    // request's first number says.
    static const QString AlertMarker;
    static const QString ErrorTitle;
    static const QString CheckInputTitle;
    static const QString AcceptFirstMessage;
    static const QString EmptyDrawingMessage;
    static const QString CheckFailedTitle;
    static const QString SignedTitle;
    static const QString NotSignedTitle;
    static const QString NotSignedMessage;
    static const QString SubmittedTitle;
    static const QString SingleItemText;
    static const QString CompletedText;
    static const QString FailedText;
    // The refusal of a document file that is not the document shown.
    static const QString DocumentRefusedTitle;
    static const QString DocumentRefusedText;

    // `text` as a wrapping label of the page (the acceptance text) shows
    // it: a run of more than BreakableRun characters without white space
    // gets a zero-width break opportunity after every BreakableRun
    // characters, so that it wraps instead of widening the window. The
    // one-line values show their text as it stands and cut it themselves.
    static QString ShownText(const QString& text);
    static constexpr int BreakableRun = 24;

    // How the end of a job waits before it returns to the caller; tests
    // replace it (an empty function restores the event-loop delay).
    using ReturnWait = std::function<QCoro::Task<void>(int seconds)>;
    static void SetReturnWait(ReturnWait wait);

protected:
    // Builds the variant's layout (InitializeComponent).
    explicit SigningPageBase(SigningPageVariant variant, QWidget* parent = nullptr);

    // Runs the start-up on the first appearance only.
    void OnAppearing() override;

private:
    void InitializeComponent();
    void bindBusyState();
    static void showText(QLabel* label, const QString& text);
    enum class Tone
    {
        Normal,
        Completed,
        Failed,
    };
    void setMessage(const QString& text, Tone tone);
    void showEndState(const QString& text, Tone tone);
    // The job cannot be signed on this device: `reason` says why.
    QCoro::Task<void> refuseDocumentAsync(QString reason);
    bool alertShown(const QString& title) const;

    // Items.
    std::shared_ptr<Service1Record06> currentItem() const;
    int itemCount() const;
    void showAcceptanceText(const Service1Record06& item);
    // Has the document show the item's page at the place of its stamp.
    void showItemPlace(const Service1Record06& item);
    void applyEntryRule(bool openCapture);

    // Submit flow.
    class RunEnd;
    QCoro::Task<void> keepItemLocally(const std::optional<QByteArray>& image, const std::optional<QByteArray>& data);
    QCoro::Task<void> moveToNextItem(const QString& title, const QString& doneText, bool openCapture);
    // What the end of a job says: all signed, or how many were signed and
    // how many submitted without a signature.
    QString completedText() const;
    void startFinish();
    void reportFailure(const QString& logText, const std::exception& error);

    SigningPageVariant variant;
    const SigningPageRules& rules;
    QString messageStyleSheet;

    QString jobResponse;
    QByteArray documentBytes;
    bool localRoute = false;
    bool keepLocally = false;
    std::optional<StoredRequest> localRecord;
    QString jobText;
    std::shared_ptr<RequestHolder> request;
    int currentIndex = 0;
    // Items of the job submitted without a signature so far, and whether the
    // answer in hand is one of those.
    int unsignedCount = 0;
    bool submittingUnsigned = false;
    bool accepted = false;
    QString headerText;
    QString detailText1;
    QString detailText2;
    QString detailText3;
    QString summaryText1;
    QString summaryText2;
    int returnDelaySeconds = -1;
    QString captureReference;
    QString optionalText1;
    bool firstAppearance = true;
    QString optionalText2;
    // The capture page that has not answered yet (one at a time).
    QPointer<SignatureCapturePage> capturePage;
    bool captureOpening = false;
    std::shared_ptr<IFileService> resultFileService;
};

} // namespace penmark
