/*
 * Drives the signing page from its first appearance to the end of the job. OnAppearing starts
 * StartUp once, which reads the application-wide current job, resumes after the entries of a local
 * record and leads to an end state, a refusal or the entry check. A refusal is shown as an alert
 * and then passes to FinishAsync, which chooses between the root page, a new root page and the
 * return to the calling application. The request holder influences which messages appear, and the
 * application's busy state can hold a return back.
 */
#include "app/signing/SigningPageBase.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/ErrorReport.h"
#include "app/foundation/RequestHolder.h"
#include "app/services/ServiceAccess.h"
#include "app/services/SharedServices.h"
#include "app/signing/LocalSubmitRoute.h"
#include "app/state/AppState.h"
#include "app/state/IAppNavigator.h"
#include "platform/core/Error.h"
#include "platform/core/FireAndForget.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Binding.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Overlay.h"
#include "service_client/contracts/Service1Record17.h"

#include <QLabel>
#include <QPushButton>

namespace penmark {

// alertShown looks for this word in alert titles, ignoring case. "Please check" and "Signature
// check failed" contain it, "Signed" and "Submitted" do not, so rewording a title can change
// whether its message appears.
const QString SigningPageBase::AlertMarker = QStringLiteral("check");
const QString SigningPageBase::ErrorTitle = QStringLiteral("Signing failed");
const QString SigningPageBase::CheckInputTitle = QStringLiteral("Please check");
const QString SigningPageBase::AcceptFirstMessage =
    QStringLiteral("Please read the text above the buttons and accept it before you sign.");
const QString SigningPageBase::EmptyDrawingMessage =
    QStringLiteral("The signature is empty. Please sign in the box again.");
const QString SigningPageBase::CheckFailedTitle = QStringLiteral("Signature check failed");
const QString SigningPageBase::SignedTitle = QStringLiteral("Signed");
const QString SigningPageBase::NotSignedTitle = QStringLiteral("Not signed");
const QString SigningPageBase::NotSignedMessage = QStringLiteral("The document was submitted without a signature.");
const QString SigningPageBase::SubmittedTitle = QStringLiteral("Submitted");
const QString SigningPageBase::SingleItemText = QStringLiteral("Please sign the document.");
const QString SigningPageBase::CompletedText = QStringLiteral("All signatures are done.");
const QString SigningPageBase::FailedText = QStringLiteral("The document was not signed.");
const QString SigningPageBase::DocumentRefusedTitle = QStringLiteral("This request cannot be signed");
const QString SigningPageBase::DocumentRefusedText =
    QStringLiteral("Nothing can be signed here: the document file on this device does not match this request.");

namespace {

const QString ItemsTextBefore = QStringLiteral("This document needs ");
const QString ItemsTextAfter = QStringLiteral(" signatures.");
const QString AlertButton = QStringLiteral("OK");
const QString AlertLogSeparator = QStringLiteral(": ");

// The message line's colour for each tone.
QColor colourOf(int tone)
{
    // Indexed by the integer value of the tone, so the order has to follow the Tone enumeration,
    // and a further tone needs its colour here first.
    static const QColor colours[] = {QColor(0x07, 0x64, 0x6e), QColor(0x2e, 0x7d, 0x32), QColor(0xc6, 0x28, 0x28)};
    return colours[tone];
}

const QString AppearingFailed = QStringLiteral("Signing page: appearing failed:");
const QString StartUpFailed = QStringLiteral("Signing page: the start-up failed:");
const QString HeaderFailed = QStringLiteral("Signing page: the header could not be shown:");
const QString EndStateFailed = QStringLiteral("Signing page: the end state could not be shown:");
const QString FinishFailed = QStringLiteral("Signing page: ending the job failed:");
const QString ReturnFailed = QStringLiteral("Signing page: the return to the calling application failed:");

SigningPageBase::ReturnWait& returnWait()
{
    // One function for the whole process, shared by all signing pages and created on first use.
    static SigningPageBase::ReturnWait wait;
    return wait;
}

QCoro::Task<void> waitSeconds(int seconds)
{
    // An empty function means no replacement is set, and the real delay below applies; it takes
    // milliseconds, so 3 seconds become 3000.
    if (const auto& wait = returnWait())
        return wait(seconds);
    return ui::MainThread::Delay(seconds * 1000);
}

// Whether a calling application waits for control back.
bool hasCaller()
{
    try {
        return AppState::Navigator().CanReturnToCaller();
    } catch (const std::exception&) {
        // A navigator that cannot be asked counts as no caller: alerts are then shown, and the job
        // ends on a start page instead of a return.
        return false;
    }
}

// Hands control back to the calling application, unless the application
// is busy with something else by now.
void returnUnlessBusy()
{
    if (AppState::IsBusy()) {
        AppLog::Log(QStringLiteral("Signing page: the application is busy; no return to the calling application."));
        return;
    }
    AppLog::Log(QStringLiteral("Signing page: returning to the calling application."));
    AppState::Navigator().ReturnToCaller();
}

// The posted return: runs on its own, whatever became of the page.
QCoro::Task<void> delayedReturn(int seconds)
{
    try {
        // returnUnlessBusy looks at the busy state only after the wait, so work that is under way
        // by then prevents the return.
        co_await waitSeconds(seconds);
        returnUnlessBusy();
    } catch (const std::exception& error) {
        AppLog::Failure(ReturnFailed, error);
    }
}

} // namespace

void SigningPageBase::SetReturnWait(ReturnWait wait)
{
    returnWait() = std::move(wait);
}

// ---- Construction ------------------------------------------------------------------------------

SigningPageBase::SigningPageBase(SigningPageVariant variant, QWidget* parent)
    : ui::ContentPage(parent)
    , variant(variant)
    , rules(SigningPageRules::For(variant))
    , request(std::make_shared<RequestHolder>())
{
    // Has to come first: it fills in the widget members that the next two lines use.
    InitializeComponent();
    // Kept as the unchanged base, so that setMessage replaces its colour rule each time instead of
    // piling up rules.
    messageStyleSheet = MessageLabel->styleSheet();
    bindBusyState();
}

SigningPageBase::~SigningPageBase() = default;

void SigningPageBase::InitializeComponent()
{
    // Assigns only the SigningPageElements part of the page, which makes members such as
    // MessageLabel and BusyOverlay point to the built widgets.
    static_cast<SigningPageElements&>(*this) = SigningPageLayout::Build(variant, this, *this);
}

// The page's own overlay shows the busy state (the built-in one stays off).
void SigningPageBase::bindBusyState()
{
    SetHasBuiltInBusyOverlay(false);
    // The bindings may ask after the page is destroyed; the QPointer is null by then and the
    // answer is false.
    QPointer<SigningPageBase> self = this;
    auto isBusy = [self] { return QVariant(self && self->IsBusy()); };
    ui::Binding::Create(ui::BindingSource{PropertyNotifier(), QStringLiteral("IsBusy"), isBusy, {}},
                        ui::BindingTarget::Shown(BusyOverlay));
    ui::Binding::Create(ui::BindingSource{PropertyNotifier(), QStringLiteral("IsBusy"), isBusy, {}},
                        ui::BindingTarget::Property(BusyIndicator, "IsRunning"));
}

// Puts a zero-width space into long unbroken runs so that a label can wrap them. If BreakableRun
// were 3, "abcdefg" would be split into abc, def and g; whitespace starts a new count. The result
// is for display only, as it can differ from the text given.
QString SigningPageBase::ShownText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > BreakableRun) {
            shown.append(QChar(0x200B));
            // The character about to be appended is already the first of the new run.
            run = 1;
        }
        shown.append(c);
    }
    return shown;
}

void SigningPageBase::showText(QLabel* label, const QString& text)
{
    // A one-line value cuts its text itself and keeps it whole.
    label->setText(qobject_cast<ui::ElidedLabel*>(label) ? text : ShownText(text));
}

// ---- Page state --------------------------------------------------------------------------------

std::shared_ptr<Service1Record17> SigningPageBase::CurrentJob() const
{
    return AppState::CurrentJob();
}

void SigningPageBase::SetCurrentJob(std::shared_ptr<Service1Record17> job)
{
    AppState::SetCurrentJob(std::move(job));
}

void SigningPageBase::SetRequest(std::shared_ptr<RequestHolder> holder)
{
    // A null holder becomes an empty one, so that request can be used without a null check, as
    // alertShown does.
    request = holder ? std::move(holder) : std::make_shared<RequestHolder>();
}

// ---- Appearing and start-up --------------------------------------------------------------------

void SigningPageBase::OnAppearing()
{
    try {
        if (firstAppearance) {
            // The submissions take the reading that has arrived by then.
            SharedServices::Access()->StartLocationReading();
            StartUp();
            // Cleared last, so that a failure to start the location reading leaves the start-up to
            // the next appearance. StartUp reports its own standard exceptions, and those do not
            // repeat it.
            firstAppearance = false;
        }
    } catch (const std::exception& error) {
        AppLog::Failure(AppearingFailed, error);
    }
}

void SigningPageBase::StartUp()
{
    try {
        const auto job = CurrentJob();
        const auto address = job ? job->Value008() : nullptr;
        // True also without a job or an address: only an address whose Value031 is set turns local
        // keeping off.
        keepLocally = !(address && address->Value031());
        if (keepLocally)
            AppLog::Log(SigningPageLayout::SummaryLocalText);
        if (!job || !job->SigningItems())
            return;
        const auto& items = *job->SigningItems();
        // An empty list or a null first item counts as nothing left to sign.
        if (items.isEmpty() || !items.at(0)) {
            ShowCompletedState();
            return;
        }
        if (localRoute) {
            // The number of recorded entries is also the index of the next item: 2 entries for 3
            // items resume at index 2, while 3 entries show the completed state.
            const int done = localRecord ? int(localRecord->Entries().value_or(QStringList()).size()) : 0;
            if (done >= items.size()) {
                ShowCompletedState();
                return;
            }
            currentIndex = done;
        }
        // A signature kept on this device may go into the document file: it
        // must hold what the page shows, or every Sign would be refused.
        if (localRoute || keepLocally) {
            if (auto refusal = LocalSubmitRoute::DocumentFileRefusal(*job, documentBytes, AppState::FileService().get())) {
                // Hides the buttons before the alert is started, so that signing is not offered
                // while the refusal is being shown.
                showEndState(DocumentRefusedText, Tone::Failed);
                RunWorkflow(refuseDocumentAsync(std::move(*refusal)), DocumentRefusedTitle);
                return;
            }
        }
        CheckEntry();
    } catch (const std::exception& error) {
        reportFailure(StartUpFailed, error);
    }
}

// Takes the reason by value, because the coroutine can outlive the local refusal in StartUp.
QCoro::Task<void> SigningPageBase::refuseDocumentAsync(QString reason)
{
    // Shown whatever the request says of its messages: nothing else tells
    // the signer why there is nothing to sign.
    AppLog::Log(DocumentRefusedTitle + AlertLogSeparator + reason);
    co_await DisplayAlert(DocumentRefusedTitle, std::move(reason), AlertButton);
    // Without a signed-in user, FinishAsync stays on the page while the application is busy, so
    // the state is cleared first.
    AppState::SetIsBusy(false);
    co_await FinishAsync();
}

// ---- Header and end states ---------------------------------------------------------------------

void SigningPageBase::setMessage(const QString& text, Tone tone)
{
    MessageLabel->setText(text);
    // The arg call applies to the added rule alone, so a percent sign in the base style sheet is
    // left untouched.
    MessageLabel->setStyleSheet(messageStyleSheet + QStringLiteral("\nQLabel#MessageLabel { color: %1; }")
                                                        .arg(colourOf(int(tone)).name()));
    AppLog::Log(QStringLiteral("Signing page: ") + text);
}

void SigningPageBase::UpdateHeader()
{
    try {
        const int count = itemCount();
        // A count of 0 or 1 gives the single-item text; 3 gives "This document needs 3
        // signatures."
        setMessage(count < 2 ? SingleItemText : ItemsTextBefore + QString::number(count) + ItemsTextAfter,
                   Tone::Normal);
        // Brings back what showEndState hides; a control added to one of the two methods belongs
        // in the other as well.
        SignButton->show();
        NoSignatureButton->show();
        AcceptRow->show();
        // The member keeps the text as given, while the label may receive it with break marks from
        // showText.
        detailText2 = currentItem()->Value058();
        showText(DetailValueLabel2, detailText2);
        // Acceptance does not carry over from an earlier item. The reset comes before
        // UpdateAcceptState, so that it works with the cleared flag.
        accepted = false;
        UpdateAcceptState();
    } catch (const std::exception& error) {
        reportFailure(HeaderFailed, error);
    }
}

void SigningPageBase::showEndState(const QString& text, Tone tone)
{
    try {
        setMessage(text, tone);
        SignButton->hide();
        NoSignatureButton->hide();
        AcceptRow->hide();
    } catch (const std::exception& error) {
        reportFailure(EndStateFailed, error);
    }
}

void SigningPageBase::ShowCompletedState()
{
    showEndState(completedText(), Tone::Completed);
}

QString SigningPageBase::completedText() const
{
    if (unsignedCount == 0)
        return CompletedText;
    // currentIndex counts from 0 and is taken as the last item handled: index 3 with 1 unsigned
    // item reads "Done: 3 of 4 items signed, 1 submitted without a signature."
    return QStringLiteral("Done: %1 of %2 items signed, %3 submitted without a signature.")
        .arg(currentIndex + 1 - unsignedCount)
        .arg(currentIndex + 1)
        .arg(unsignedCount);
}

void SigningPageBase::ShowFailedState()
{
    showEndState(FailedText, Tone::Failed);
}

// ---- The end of the job ------------------------------------------------------------------------

QCoro::Task<void> SigningPageBase::FinishAsync()
{
    try {
        // A signed-in user comes first and is led on even while the application is busy; the later
        // branches check the busy state before they leave the page.
        if (!AppState::SignInText().isEmpty()) {
            AppLog::Log(QStringLiteral("Signing page: back to the documents of the signed-in user."));
            AppState::Navigator().ShowRootPage(false);
            co_return;
        }
        if (!hasCaller()) {
            // Nobody to hand control back to: the start page follows, so
            // that the end of the job leads on.
            if (AppState::IsBusy()) {
                AppLog::Log(QStringLiteral("Signing page: the application is busy; the page stays."));
                co_return;
            }
            AppLog::Log(QStringLiteral("Signing page: no calling application to return to; the start page follows."));
            AppState::Navigator().ShowNewRootPage();
            co_return;
        }
        // Copied into a local, so that the posted function below does not have to reach into a
        // page that may be gone.
        const int seconds = returnDelaySeconds;
        if (seconds > 0) {
            if (AppState::IsBusy()) {
                AppLog::Log(QStringLiteral("Signing page: the application is busy; the page stays."));
                co_return;
            }
            // Applies to a positive delay only; with a delay of 0 a locally stored job returns to
            // the caller as well.
            if (localRoute) {
                AppState::Navigator().ShowNewRootPage();
                AppLog::Log(QStringLiteral("Signing page: a new root page follows the stored job."));
                co_return;
            }
            AppLog::Log(QStringLiteral("Signing page: returning to the calling application in %1 s.").arg(seconds));
            // The page lets go of its request here; others that share the old holder keep it.
            request = std::make_shared<RequestHolder>();
            // Posted rather than awaited, so that this coroutine ends now and the wait does not
            // depend on it.
            ui::MainThread::BeginInvokeOnMainThread(
                [seconds] { StartTask(delayedReturn(seconds), QStringLiteral("Returning to the calling application")); });
        } else if (seconds == 0) {
            // A delay of 0 returns at once, and a negative one leaves the page as it is.
            returnUnlessBusy();
        }
    } catch (const std::exception& error) {
        AppLog::Failure(FinishFailed, error);
    }
}

// ---- Alerts ------------------------------------------------------------------------------------

bool SigningPageBase::alertShown(const QString& title) const
{
    // Only a request that hands control back at once goes without its
    // messages; without a caller to go back to, the person reads them here.
    if (request->Definition().Number10() != 0 || title.isEmpty() || !hasCaller())
        return true;
    const QString folded = title.toLower();
    if (!folded.contains(AlertMarker.toLower()))
        return false;
    // The quiet marker outweighs AlertMarker when a title holds both. The empty case is tested
    // separately because every string contains the empty string, which would silence all these
    // titles.
    return rules.QuietTitleMarker.isEmpty() || !folded.contains(rules.QuietTitleMarker.toLower());
}

QCoro::Task<void> SigningPageBase::ShowMessageAsync(QString title, QString message)
{
    if (rules.LogsAlerts)
        AppLog::Log(title + AlertLogSeparator + message);
    if (!alertShown(title)) {
        AppLog::Log(QStringLiteral("Signing page: alert skipped: ") + title);
        co_return;
    }
    // Stays alive until the coroutine ends, and so throughout the wait for the answer; a skipped
    // alert never gets this far.
    auto scope = BeginWorkflow();
    co_await DisplayAlert(std::move(title), std::move(message), AlertButton);
}

// Errors bypass alertShown and are shown whatever the request says. This is no coroutine itself:
// the logging and the call to ErrorReport happen while the caller's exception still exists.
QCoro::Task<void> SigningPageBase::ShowErrorAsync(const QString& title, const std::exception& error)
{
    if (rules.LogsAlerts)
        AppLog::Failure(title, error);
    QPointer<SigningPageBase> self = this;
    const ErrorReport::Alert alert = [self](const QString& alertTitle, const QString& message, const QString& accept,
                                            const QString& cancel) -> QCoro::Task<bool> {
        // Throws instead of returning false, which would look like an answer given by the person.
        if (!self)
            throw Error(QStringLiteral("The signing page is gone."));
        return self->DisplayAlert(ui::AlertRequest{alertTitle, message, accept, cancel, {}});
    };
    return ErrorReport::ShowReportAsync(alert, title, &error, std::nullopt, false);
}

// Logs a failure and shows it without waiting.
void SigningPageBase::reportFailure(const QString& logText, const std::exception& error)
{
    AppLog::Failure(logText, error);
    RunWorkflow(ShowErrorAsync(ErrorTitle, error), ErrorTitle);
}

} // namespace penmark
