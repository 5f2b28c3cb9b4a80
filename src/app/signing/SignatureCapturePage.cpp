/*
 * Takes the signature page from appearing to its single hand-back. In handwriting mode, done
 * raises an export request on the pad and then reads two flags, exportedEmpty and handedBack, to
 * see how the pad answered. In certificate mode, reading stores the certificate in AppState, and
 * signing awaits the service, has the image drawn and joins the pad's path at OnSignatureExported.
 * Each way out ends in handBack, which keeps Result, requests closing and then notifies, in that
 * order. The flags handedBack and closing go from false to true and are not reset, so a page
 * object serves one signature.
 */
#include "app/signing/SignatureCapturePage.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/RequestHolder.h"
#include "app/services/ServiceAccess.h"
#include "app/services/SharedServices.h"
#include "app/signing/CertificateSummary.h"
#include "app/signing/ISigningCertificateService.h"
#include "app/signing/SignatureView.h"
#include "app/state/AppState.h"
#include "deployment/ShellTexts.h"
#include "deployment/SignatureTexts.h"
#include "platform/core/Error.h"
#include "platform/core/FireAndForget.h"
#include "platform/ui/DependencyService.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/MessagingCenter.h"
#include "platform/ui/ModalNavigation.h"
#include "platform/ui/PopupNavigation.h"
#include "service_client/contracts/Service1Record22.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace penmark {

const QString SignatureCapturePage::SignedMessage = QStringLiteral("SignatureCaptured");
const QString SignatureCapturePage::CaptureShownMessage = deployment::CaptureShownMessage;
const QString SignatureCapturePage::CaptureHiddenMessage = deployment::CaptureHiddenMessage;
// Also labels the workflow that shows the empty-pad alert in OnDoneClicked.
const QString SignatureCapturePage::EmptyTitle = QStringLiteral("Please sign first");
const QString SignatureCapturePage::EmptyMessage =
    QStringLiteral("Nothing is drawn in the box yet. Sign in the box, then press OK.");

namespace {

// The texts ending in a colon go to AppLog::Failure together with the caught exception; the others
// are logged as they stand.
const QString DoneTrace = QStringLiteral("Signature page: done");
const QString EmptyLog = QStringLiteral("Signature page: done on an empty pad; the page stays open");
const QString ExportMissingLog = QStringLiteral("Signature page: the pad handed back no signature; closing without one");
const QString AlreadyHandedBackLog = QStringLiteral("Signature page: already handed back, request ignored");
const QString HandBackFailedLog = QStringLiteral("Signature page: the signature could not be handed back:");
const QString CancelFailedLog = QStringLiteral("Signature page: cancelling failed:");
const QString CloseRequestFailedLog = QStringLiteral("Signature page: closing on the pad's request failed:");
const QString DoneFailedLog = QStringLiteral("Signature page: done failed:");
const QString AppearingFailedLog = QStringLiteral("Signature page: appearing failed:");
const QString DisappearingFailedLog = QStringLiteral("Signature page: disappearing failed:");
const QString NoCertificateLog = QStringLiteral("Signature page: the platform has no signing certificate");
const QString ReadFailedLog = QStringLiteral("Signature page: reading the signing certificate failed:");
const QString OperationFailedLog = QStringLiteral("Signature page: the certificate operation failed:");
const QString CertificateSignFailedLog = QStringLiteral("Signature page: signing with the certificate failed:");
// The trailing space is needed: the item identifier is appended directly.
const QString CertificateSignedLog = QStringLiteral("Signature page: signed with the certificate for item ");

// From here on the texts are meant for the signer: the ones thrown as Error pass through ErrorText
// into an alert under this title.
const QString ErrorTitle = QStringLiteral("Signing with a certificate");
const QString NoServiceText = QStringLiteral("This device offers no signing certificates.");
const QString NoCertificateToSignText = QStringLiteral("Read the signing certificate first.");
const QString NoAnswerText = QStringLiteral("The server did not answer the request to sign with this certificate. "
                                            "Please try again.");
const QString NoValueLog =
    QStringLiteral("Signature page: the service gave no value to sign; the image is made without one");

// Returns a reference so that SetCertificateOperation can assign through it. The object starts as
// an empty function, which stands for the shared service.
SignatureCapturePage::CertificateOperation& certificateOperation()
{
    static SignatureCapturePage::CertificateOperation operation;
    return operation;
}

QCoro::Task<std::shared_ptr<Service1Record22>> runCertificateOperation(RequestDefinition definition,
                                                                        QByteArray certificateData)
{
    // An empty function tests false and falls through to the shared service. This function is no
    // coroutine, it just passes the task on, so an exception thrown while making the call surfaces
    // in the caller's co_await expression, inside its try block.
    if (const auto& operation = certificateOperation())
        return operation(std::move(definition), std::move(certificateData));
    return SharedServices::Access()->Service1OperationCAsync(std::move(definition), std::move(certificateData));
}

std::shared_ptr<ISigningCertificateService> certificateService()
{
    auto service = ui::DependencyService::Get<ISigningCertificateService>();
    // Turns a missing service into an error with a text for the signer, so callers use the
    // returned pointer without a null check.
    if (!service)
        throw Error(NoServiceText);
    return service;
}

} // namespace

void SignatureCapturePage::SetCertificateOperation(CertificateOperation operation)
{
    // Shared by the whole process, and looked up when an operation starts; a later replacement
    // does not redirect a call already made.
    certificateOperation() = std::move(operation);
}

SignatureCapturePage::~SignatureCapturePage() = default;

// ---- Handing back and closing ----------------------------------------------------------------

void SignatureCapturePage::handBack(std::optional<SignatureResult> result)
{
    // The first hand-back wins: a cancel that comes after a finished signature leaves Result as it
    // is and sends no second message.
    if (handedBack) {
        AppLog::Log(AlreadyHandedBackLog);
        return;
    }
    // Set before anything else, so a request that arrives from inside the steps below is already
    // ignored. Result must be stored before Send, because listeners read it from the sender, and
    // closing is requested before Send, so an exception from there cannot keep the page open.
    handedBack = true;
    Result = std::move(result);
    ClosePage();
    ui::MessagingCenter::Send<SignatureCapturePage>(this, SignedMessage);
}

void SignatureCapturePage::ClosePage()
{
    // The done path asks twice (after the export and after the request);
    // only the first asks the navigation, for this page alone.
    if (closing)
        return;
    // Set before posting, so a second call made before the posted closing has run does not post
    // another one.
    closing = true;
    // The posted call may run after the page is gone. QPointer is null by then and the call ends,
    // where a plain captured pointer would dangle.
    ui::MainThread::BeginInvokeOnMainThread([page = QPointer<SignatureCapturePage>(this)] {
        if (!page)
            return;
        // Shown as a popup, or as a modal page where popups are not used.
        if (ui::ModalNavigation::ModalStack().contains(page))
            StartTask(ui::ModalNavigation::RemovePageAsync(page), QStringLiteral("Closing the signature page"));
        else
            StartTask(ui::PopupNavigation::RemovePageAsync(page), QStringLiteral("Closing the signature page"));
    });
}

// Reached from the pad's signal and directly from signWithCertificateAsync. In handwriting mode a
// result with 0 points only sets exportedEmpty, while one with 12 points is handed back.
// Exceptions end here, so they do not travel back through the pad's signal or into the certificate
// coroutine.
void SignatureCapturePage::OnSignatureExported(const SignatureResult& result)
{
    try {
        if (!CertificateMode && result.Points && result.Points->isEmpty()) {
            // Nothing to hand back: the pad stays open for the signature.
            exportedEmpty = true;
            return;
        }
        handBack(result);
    } catch (const std::exception& error) {
        AppLog::Failure(HandBackFailedLog, error);
    }
}

// Serves the cancel button of both cards and the Escape key. The empty result also makes
// OnDisappearing clear the pad.
void SignatureCapturePage::OnCancelClicked()
{
    try {
        handBack(std::nullopt);
    } catch (const std::exception& error) {
        AppLog::Failure(CancelFailedLog, error);
    }
}

void SignatureCapturePage::OnCloseRequested()
{
    try {
        handBack(std::nullopt);
    } catch (const std::exception& error) {
        AppLog::Failure(CloseRequestFailedLog, error);
    }
}

void SignatureCapturePage::OnClearClicked()
{
    if (SignaturePad)
        SignaturePad->RaiseClearRequested();
}

// The export gives no return value, so the outcome is read from the flags. exportedEmpty is reset
// before each export: after a first try on an empty pad it is still true, and a second try with
// ink would otherwise be taken for empty again.
void SignatureCapturePage::OnDoneClicked()
{
    try {
        AppLog::Log(DoneTrace);
        if (handedBack)
            return;
        // The pad's renderer answers at once: OnSignatureExported has run
        // when this returns, unless there is no pad to export from.
        exportedEmpty = false;
        SignaturePad->RaiseExportRequested();
        if (exportedEmpty) {
            AppLog::Log(EmptyLog);
            // Started without waiting: the handler returns while the alert is open, and the page
            // stays usable for another try.
            RunWorkflow(DisplayAlert(EmptyTitle, EmptyMessage, DoneText), EmptyTitle);
            return;
        }
        // Neither flag is set, so no result came at all. This is treated like a cancel instead of
        // leaving the signer on a page that cannot finish.
        if (!handedBack) {
            AppLog::Log(ExportMissingLog);
            handBack(std::nullopt);
        }
        // Has no effect once handBack has asked for closing, because closing is already true.
        ClosePage();
    } catch (const std::exception& error) {
        AppLog::Failure(DoneFailedLog, error);
    }
}

// ---- Certificate mode -------------------------------------------------------------------------

void SignatureCapturePage::OnReadCertificateClicked()
{
    try {
        const auto service = certificateService();
        // The certificate reaches signWithCertificateAsync through AppState, not through a member.
        // It is read back here so that the page shows what signing will use.
        AppState::SetSigningCertificate(service->GetCertificate());
        const std::optional<Certificate> certificate = AppState::SigningCertificate();
        if (!certificate || certificate->IsNull()) {
            AppLog::Log(NoCertificateLog);
            // Undoes the display of an earlier successful read: the sign button disappears and all
            // four values return to their starting texts.
            CertificateSignButton->hide();
            CertificateNameLabel->setText(NoCertificateText);
            for (QLabel* label : {CertificateDateLabel, CertificateIdLabel, CertificateDetailLabel})
                label->setText(ValuePlaceholder);
            return;
        }
        const CertificateSummary summary = CertificateSummary::Of(*certificate);
        CertificateSignButton->show();
        CertificateNameLabel->setText(summary.SubjectName);
        // Converted to local time before the date is taken: a validity ending at 23:30 UTC shows
        // the following day's date at UTC+1.
        CertificateDateLabel->setText(QLocale().toString(summary.ValidUntil.toLocalTime().date(), QLocale::ShortFormat));
        CertificateIdLabel->setText(summary.Thumbprint);
        CertificateDetailLabel->setText(summary.IssuerName);
    } catch (const std::exception& error) {
        AppLog::Failure(ReadFailedLog, error);
        showError(ErrorText(error));
    }
}

void SignatureCapturePage::OnCertificateSignClicked()
{
    RequestDefinition definition;
    // Without a current request the definition stays default-constructed and carries just the item
    // identifier set below.
    if (const auto holder = AppState::CurrentRequest())
        definition = holder->Definition();
    definition.SetText1(AppState::CurrentItemId());
    // The busy check stops a second click from starting a parallel operation. It is enough because
    // a QCoro task runs at once up to its first suspension, so SetIsBusy(true) has happened before
    // this handler returns.
    if (!CertificateMode || handedBack || IsBusy())
        return;
    RunWorkflow(signWithCertificateAsync(std::move(definition)), QStringLiteral("Signing with the certificate"));
}

// Takes the definition by value so that the coroutine owns it across the suspension. The failure
// text is kept outside the try block because co_await is not allowed inside a catch handler; the
// alert is awaited at the end instead.
QCoro::Task<void> SignatureCapturePage::signWithCertificateAsync(RequestDefinition definition)
{
    std::optional<QString> failure;
    SetIsBusy(true);
    try {
        // A local copy held over the wait: the certificate whose DER bytes go to the service is
        // also the one drawn into the image, even if AppState changes meanwhile.
        const std::optional<Certificate> certificate = AppState::SigningCertificate();
        if (!certificate || certificate->IsNull())
            throw Error(NoCertificateToSignText);
        std::shared_ptr<Service1Record22> answer;
        try {
            // The definition is passed as a copy because its first text is still needed for the
            // log line at the end.
            answer = co_await runCertificateOperation(definition, certificate->Der());
        } catch (const std::exception& error) {
            // Logged here to tell a failed service call from the other failures, then rethrown so
            // that the outer handler ends the busy state and prepares the alert.
            AppLog::Failure(OperationFailedLog, error);
            throw;
        }
        // Without an answer nothing is handed back. An answer that does not
        // agree gives no value to sign: the image is made without one and
        // the signature handed back all the same.
        if (!answer)
            throw Error(NoAnswerText);
        std::optional<QString> value;
        if (answer->Value163())
            value = answer->Value179();
        else
            AppLog::Log(NoValueLog);
        // Points stays unset, since there is no ink in this mode.
        SignatureResult result;
        result.Image = certificateService()->CreateSignatureImage(*certificate, value);
        result.InputType = deployment::InputTypeCertificate;
        SetIsBusy(false);
        // If the page was handed back during the wait, handBack ignores this result.
        OnSignatureExported(result);
        AppLog::Log(CertificateSignedLog + definition.Text1());
    } catch (const std::exception& error) {
        SetIsBusy(false);
        AppLog::Failure(CertificateSignFailedLog, error);
        failure = ErrorText(error);
    }
    if (failure)
        co_await DisplayAlert(ErrorTitle, *failure, DoneText);
}

// For handlers that are not coroutines and cannot await the alert; signWithCertificateAsync awaits
// its own.
void SignatureCapturePage::showError(const QString& message)
{
    RunWorkflow(DisplayAlert(ErrorTitle, message, DoneText), QStringLiteral("Showing a signature page error"));
}

// ---- Appearing and disappearing ----------------------------------------------------------------

void SignatureCapturePage::OnAppearing()
{
    try {
        // Typing reaches the page (Escape, then Tab to the buttons), not the
        // popup around it.
        setFocus(Qt::OtherFocusReason);
        ui::MessagingCenter::Send<ui::ContentPage>(this, CaptureShownMessage);
        // Needs no check of the mode: the pad is built for both cards' pages, even where its card
        // is hidden.
        SignaturePad->RaiseNotifyA();
    } catch (const std::exception& error) {
        AppLog::Failure(AppearingFailedLog, error);
    }
}

void SignatureCapturePage::OnDisappearing()
{
    try {
        // An empty Result covers cancel, a close request and a page taken away without any
        // hand-back. With a result the pad is left untouched.
        if (!Result) {
            SignaturePad->RaiseClearRequested();
            SignaturePad->RaiseNotifyB();
        }
        ui::MessagingCenter::Send<ui::ContentPage>(this, CaptureHiddenMessage);
    } catch (const std::exception& error) {
        AppLog::Failure(DisappearingFailedLog, error);
    }
}

void SignatureCapturePage::keyPressEvent(QKeyEvent* event)
{
    // Keys no button took; while busy, the busy overlay keeps them away.
    if (event->matches(QKeySequence::Cancel)) {
        // Accepting the event keeps Qt from passing the key on to the parent widget.
        event->accept();
        OnCancelClicked();
        return;
    }
    ui::ContentPage::keyPressEvent(event);
}

void SignatureCapturePage::paintEvent(QPaintEvent*)
{
    // Black at alpha 120 of 255, about 47 percent, over the whole page. Qt paints child widgets
    // after their parent, so the cards are not dimmed.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 120));
}

} // namespace penmark
