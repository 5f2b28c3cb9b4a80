// The root page's registration and status requests: both report to the
// request endpoint without opening a page of their own. Also the device's
// location and the hash text, which the page offers to others.
#include "app/pages/requests/DocumentPage.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/AppSettings.h"
#include "app/foundation/RequestHolder.h"
#include "app/pages/account/AccountView.h"
#include "app/pages/requests/FailureText.h"
#include "app/pages/requests/RegistrationTexts.h"
#include "app/pages/requests/WorkflowTexts.h"
#include "app/services/HeaderHttpClient.h"
#include "app/services/LocationReader.h"
#include "app/services/ServiceAccess.h"
#include "app/shell/App.h"
#include "app/state/IAppNavigator.h"
#include "deployment/RequestKindTexts.h"
#include "deployment/StatusCodes.h"
#include "platform/core/Error.h"
#include "platform/core/FireAndForget.h"
#include "platform/soap/ErrorCause.h"
#include "platform/soap/FaultException.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/MainThread.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QGeoPositionInfoSource>
#include <QPushButton>

#include <limits>

namespace penmark {

namespace {

using R = RegistrationTexts;
namespace status = deployment::status;

// A service fault becomes an error that names its code and its reason; any
// other failure stays as it is.
std::exception_ptr describeFault(std::exception_ptr failure)
{
    // Rethrowing is the way to look at the type behind an exception_ptr. The pointer must not be
    // null, since std::rethrow_exception does not allow that.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        if (const auto* fault = soap::FindCause<soap::FaultException>(error)) {
            // The code can carry a namespace prefix, and only the part after the last colon is
            // kept: "s:Client" becomes "Client". A code without a colon is taken whole.
            const QString code = fault->Code().section(u':', -1);
            return std::make_exception_ptr(Error(code + R::FaultSeparator + fault->FaultString()));
        }
    } catch (...) {
    }
    // Reached by errors without a service fault in them and by exceptions of other types; the
    // caller gets back the very same exception.
    return failure;
}

bool onStayingPlatform()
{
    return ui::Device::RuntimePlatform() == R::StayingPlatformName;
}

// What the status request does at its end on the staying platform: nothing
// is closed on this platform, the call is logged only.
void finishOnStayingPlatform(qint32 code)
{
    AppLog::Log(QStringLiteral("The status request ends here (code %1); the application stays open.").arg(code));
}

// The answer of a report, for the log.
void logAnswer(const QString& what, const QString& answer)
{
    // An empty answer means acceptance. The words of any other answer are kept out of the log,
    // which notes only that there was a text.
    if (answer.isEmpty())
        AppLog::Log(what + QStringLiteral(": the request endpoint accepted."));
    else
        AppLog::Log(what + QStringLiteral(": the request endpoint answered with a text."));
}

} // namespace

// ---- Registration -----------------------------------------------------------------------

QCoro::Task<RunEnd> DocumentPage::registrationKindAsync(RequestRun& run)
{
    // There are two steps in a fixed order: the request endpoint must accept first, and only then
    // does registerDeviceAsync register the device with the service. Every success or refusal
    // returns from inside the try block, so the code behind it handles failures only.
    AppLog::Log(QStringLiteral("A device registration."));
    // A page without device information yields an empty identifier and so takes the same path as a
    // device that has none.
    const QString deviceId = DeviceInfo ? DeviceInfo->DeviceId() : QString();
    const QString deviceLabel = DeviceInfo ? DeviceInfo->Device11() : QString();
    const QString id = run.Definition.Text1();
    // IfMade hides an account view that exists without creating one just to hide it.
    if (!run.Definition.Flag20()) {
        if (AccountView* account = AccountPanel.IfMade())
            account->hide();
        DocumentsButton->hide();
        NewRequestButton->hide();
    }

    if (deviceId.isEmpty()) {
        // A newer run may already own the page's busy display; an outdated run must not switch it
        // off.
        if (isLatest(run))
            SetIsBusy(false);
        AppLog::Warn(QStringLiteral("The device has no identifier: it cannot be registered."));
        // A failure of the notice goes to the run's final failure rule.
        co_await run.Client->Request07Async(id);
        co_await showErrorAsync(R::MissingDeviceTitle, std::nullopt);
        co_return RunEnd::Finished;
    }

    std::exception_ptr failure;
    try {
        AppLog::Log(QStringLiteral("Registering the request at the request endpoint."));
        // The answer is a refusal text, empty when the endpoint accepts. A refusal ends the run
        // before the service is called, and no failure notice is sent for it.
        const QString answer = co_await run.Client->Request01Async(QString(deployment::kind::RegisterKind), id);
        if (!answer.isEmpty()) {
            // Nothing stays busy after a refusal.
            releaseBusy(run, RunEnd::Finished);
            const QString refusal = R::RefusalPrefix + answer + WorkflowTexts::RefusalClosing;
            AppLog::Warn(refusal);
            co_await showErrorAsync(R::RegistrationTitle, std::nullopt, refusal);
            co_return RunEnd::Finished;
        }
        // C++ does not allow co_await inside a catch handler, and the steps after a failure belong
        // to different stages. The exception is therefore stored and dealt with below; end stays
        // empty exactly when serviceFailure is set.
        std::optional<RunEnd> end;
        std::exception_ptr serviceFailure;
        try {
            end = co_await registerDeviceAsync(run, deviceLabel);
        } catch (...) {
            serviceFailure = std::current_exception();
        }
        if (end)
            co_return *end;
        if (isLatest(run))
            SetIsBusy(false);
        LogFailure(QStringLiteral("The device could not be registered with the service:"), serviceFailure);
        // The rule sees the original exception here, before describeFault turns a service fault
        // into a plain error text. If it returns a value, it has taken over and the run ends with
        // that value.
        if (const auto handedOver = credentialRule(run, serviceFailure, true))
            co_return *handedOver;
        // Thrown into the handler right below, so that a failed service call and a failed endpoint
        // call share the same ending.
        std::rethrow_exception(describeFault(serviceFailure));
    } catch (...) {
        // Stored for the same reason as above: the endpoint notice and the error alert have to be
        // awaited outside the handler.
        failure = std::current_exception();
    }

    releaseBusy(run, RunEnd::Finished);
    // A failure of the endpoint call has not passed this rule yet, because it skips the inner
    // block.
    if (const auto handedOver = credentialRule(run, failure, true))
        co_return *handedOver;
    AppLog::Log(QStringLiteral("Telling the request endpoint that the registration failed."));
    // A failed notice is logged and goes no further, so the user still sees the error that ended
    // the registration.
    try {
        co_await run.Client->Request07Async(id);
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("The request endpoint was not told of the failed registration:"), error);
    }
    LogFailure(QStringLiteral("The registration failed:"), failure);
    co_await showErrorAsync(R::RegistrationTitle, FailureText(failure), R::RegistrationFailedMessage);
    co_return RunEnd::Finished;
}

// Has two phases. An exception up to and including syncDeviceInfoAsync reaches the caller and
// counts as a failed registration; later standard exceptions are only logged. The run is taken by
// reference and must outlive the awaits, which holds because the caller waits for the result.
QCoro::Task<RunEnd> DocumentPage::registerDeviceAsync(RequestRun& run, QString deviceLabel)
{
    AppLog::Log(QStringLiteral("The request endpoint accepted; registering the device with the service."));
    co_await App::Access()->Service2OperationAAsync(run.Definition);
    if (isLatest(run))
        SetIsBusy(false);
    AppLog::Log(QStringLiteral("Device registered: ") + deviceLabel);
    // Still outside the try block: an error here takes the caller's failure path, just like one
    // from the service call.
    co_await syncDeviceInfoAsync(run.Definition);

    // From here on a failure only ends the registration: the device is registered.
    try {
        // Cleared before a return is posted, because returnAfterRegistration stays in the
        // application when it finds it busy.
        App::SetIsBusy(false);
        // This run's own delay: a newer run may have replaced the page's holder.
        const qint32 delay = run.Definition.Number10();
        // Sign-in state and delay decide together. Without a sign-in, a delay of 5 shows the alert
        // and then returns after 5 seconds, and a delay of 0 returns at once without an alert. A
        // signed-in user, or a negative delay, gets the alert and then the request put aside, if
        // there is one.
        const bool signedIn = !App::SignInText().isEmpty();
        if (delay > 0 && !signedIn) {
            co_await doneAlertAsync(deviceLabel);
            AppLog::Log(QStringLiteral("Returning to the calling application in %1 seconds.").arg(delay));
            // The return is posted, not awaited: this run finishes now and the delay counts
            // outside it.
            postReturn(delay);
            co_return RunEnd::Finished;
        }
        if (delay == 0 && !signedIn) {
            AppLog::Log(QStringLiteral("Returning to the calling application."));
            postReturn(std::nullopt);
            co_return RunEnd::Finished;
        }
        co_await doneAlertAsync(deviceLabel);
        const QString previous = App::PreviousRequestText();
        if (!previous.isEmpty()) {
            // Resumed once: a later registration does not run it again.
            App::SetPreviousRequestText(QString());
            // ProcessRequestAsync takes no argument, so the text has to be in the member before
            // the call.
            requestText = previous;
            AppLog::Log(QStringLiteral("Resuming the request put aside."));
            // Started without waiting for it. Restarted then tells the caller that another run has
            // begun, as opposed to a plain end.
            RunWorkflow(ProcessRequestAsync(), QStringLiteral("Processing the request"));
            co_return RunEnd::Restarted;
        }
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("The registration could not be finished:"), error);
    }
    co_return RunEnd::Finished;
}

QCoro::Task<void> DocumentPage::doneAlertAsync(QString deviceLabel)
{
    ui::AlertRequest request{R::DoneTitle, deviceLabel + R::DoneMessage, std::nullopt, WorkflowTexts::CommonButton,
                             {}};
    // Waits for the alert, so whatever the caller does next, a return or a resumed request, comes
    // after it.
    co_await alertOn(this, std::move(request));
}

// An empty value means an immediate return, a number means that many seconds of delay.
void DocumentPage::postReturn(std::optional<qint32> delaySeconds)
{
    // The posted function runs later, when the page may have been destroyed; the guarded pointer
    // is null then and nothing happens.
    QPointer<DocumentPage> page = this;
    ui::MainThread::BeginInvokeOnMainThread([page, delaySeconds] {
        if (!page)
            return;
        if (delaySeconds)
            page->RunWorkflow(page->DelayedReturnAsync(*delaySeconds), QStringLiteral("Returning later"));
        else
            page->RunWorkflow(page->ImmediateReturnAsync(), QStringLiteral("Returning"));
    });
}

QCoro::Task<void> DocumentPage::DelayedReturnAsync(qint32 seconds)
{
    const bool staying = onStayingPlatform();
    // The product is formed in 64 bits and then capped for the int parameter. 5 seconds give 5000
    // milliseconds; 3,000,000 seconds would give 3,000,000,000, more than an int holds, and become
    // 2,147,483,647, a little under 25 days.
    const qint64 delay = qint64(seconds) * 1000;
    co_await ui::MainThread::Delay(int(std::min<qint64>(delay, std::numeric_limits<int>::max())));
    returnAfterRegistration(staying, true);
}

QCoro::Task<void> DocumentPage::ImmediateReturnAsync()
{
    // There is nothing to wait for; the co_return makes this a coroutine, so that postReturn can
    // pass it to RunWorkflow like the delayed one.
    returnAfterRegistration(onStayingPlatform(), false);
    co_return;
}

// Ends in one of three ways: a busy application stays as it is, the staying platform saves its
// properties, and any other platform goes back to the caller. The delayed flag changes only the
// wording of the log.
void DocumentPage::returnAfterRegistration(bool staying, bool delayed)
{
    const QString when = delayed ? QStringLiteral("After the delay") : QStringLiteral("At once");
    try {
        // Tested at the moment of the return, because other work may have started during the
        // delay.
        if (App::IsBusy()) {
            AppLog::Log(when + QStringLiteral(": the application is busy, so it stays."));
            return;
        }
        if (!staying) {
            AppLog::Log(when + QStringLiteral(": returning to the calling application."));
            returnToCaller();
            return;
        }
        AppLog::Log(when + QStringLiteral(": staying in the application; its properties are saved."));
        // Without a current application there is nothing to save. The saving is started and not
        // awaited.
        if (auto* application = ui::Application::Current())
            StartTask(application->SavePropertiesAsync(), QStringLiteral("Saving the application properties"));
    } catch (const std::exception& error) {
        // Nothing else depends on the return: the page stays as it is.
        AppLog::Failure(when + QStringLiteral(": the return to the calling application failed:"), error);
    }
}

// ---- Status report ------------------------------------------------------------------------

QCoro::Task<RunEnd> DocumentPage::statusKindAsync(RequestRun& run)
{
    // The code is determined first, then reported, and only then is control given back. An
    // exception from any of these steps ends up in failure and is handled after the try block.
    const QString id = run.Definition.Text1();
    // A failure sends the error code: alone when no code was sent yet, after
    // the first code when a later step (the status alert, the platform call,
    // the return to the caller) failed.
    bool reported = false;
    std::exception_ptr failure;
    try {
        AppLog::Log(QStringLiteral("A status request."));
        // This code is what gets reported when the settings switch the request endpoint off; the
        // service is not asked then.
        qint32 code = status::StatusNotAvailable;
        if (AppSettings::UseRequestEndpoint()) {
            if (!DeviceInfo)
                throw Error(QStringLiteral("The device is not known to the page."));
            // Copies kept in the coroutine, so the service call works on unchanged data even if
            // the page gets other device information while it waits.
            const DeviceInformation device = *DeviceInfo;
            const RequestHolder holder = *run.Holder;
            const bool known = co_await App::Access()->Service2OperationCAsync(device, holder);
            code = known ? status::StatusSucceeded : status::StatusCheckFailed;
        }
        const QString answer = co_await run.Client->Request03Async(id, code);
        // Set only after the await has succeeded. A report that throws leaves it false, and the
        // user is then told that the status itself failed.
        reported = true;
        logAnswer(QStringLiteral("Status %1 reported").arg(code), answer);

        App::SetIsBusy(false);
        if (onStayingPlatform()) {
            // A text in the answer is shown as an error here, but it does not count as a failure:
            // no error code follows.
            if (answer.isEmpty())
                finishOnStayingPlatform(0);
            else
                co_await showErrorAsync(R::StatusTitle, std::nullopt);
        } else if (!App::IsBusy()) {
            // Reported: control goes back to the application that waits for
            // it, and a refused or failed return is a failure of this request
            // (the error code follows). Opened by nobody (a link typed by
            // hand), the root page stays, nothing failed.
            if (App::Navigator().CallerWaits()) {
                AppLog::Log(QStringLiteral("Status reported; control goes back to the calling application."));
                returnToCaller();
            } else {
                AppLog::Log(QStringLiteral("Status reported; no application waits for control, so the root page stays."));
            }
        } else {
            AppLog::Log(QStringLiteral("Status reported; the application is busy, so it stays."));
        }
    } catch (...) {
        // The error report and the alerts need co_await, which a catch handler does not allow.
        failure = std::current_exception();
    }

    if (failure) {
        // Comes before the error report: if the rule takes over, no error code is sent and no
        // alert is shown here.
        if (const auto handedOver = credentialRule(run, failure, true))
            co_return *handedOver;
        LogFailure(reported ? QStringLiteral("The status was reported, but the request could not be finished:")
                            : QStringLiteral("The status request failed:"),
                   failure);
        // The endpoint is told before the alert, so the report does not wait for the user. If it
        // cannot be told, that is only logged and the alert still shows the first failure.
        try {
            const QString answer = co_await run.Client->Request03Async(id, status::StatusError);
            logAnswer(QStringLiteral("Error status reported"), answer);
        } catch (const std::exception& error) {
            AppLog::Log(QStringLiteral("The error status was not reported: ") + ErrorText(error));
        }
        App::SetIsBusy(false);
        // A status that reached the endpoint is not shown as unreported.
        if (reported)
            co_await showErrorAsync(R::StatusFinishTitle, FailureText(failure), R::StatusFinishMessage);
        else
            co_await showErrorAsync(R::StatusErrorTitle, FailureText(failure));
        if (onStayingPlatform())
            finishOnStayingPlatform(0);
    }
    co_return RunEnd::Finished;
}

// ---- Location and hash --------------------------------------------------------------------

QCoro::Task<QGeoPositionInfo> DocumentPage::GetCurrentLocationAsync()
{
    // The page can be destroyed while the reading is under way, so its members may be used only
    // after this pointer has been checked.
    QPointer<DocumentPage> self = this;
    // Medium accuracy: positioning without satellites suffices.
    const LocationReader reader(
        [] {
            std::unique_ptr<QGeoPositionInfoSource> source(QGeoPositionInfoSource::createDefaultSource(nullptr));
            // The default source is null on a machine without positioning support; the null is
            // passed on to the reader, and only the setting is skipped.
            if (source)
                source->setPreferredPositioningMethods(QGeoPositionInfoSource::NonSatellitePositioningMethods);
            return source;
        },
        LocationReader::DefaultTimeLimit);
    // A default QGeoPositionInfo is invalid and stands for "no location" until a reading fills it.
    QGeoPositionInfo reading;
    // Tells a completed reading without a result from a failed one; reading is invalid in both
    // cases.
    bool read = false;
    try {
        const std::optional<DeviceLocation> location = co_await reader.ReadAsync();
        read = true;
        if (location)
            reading = QGeoPositionInfo(QGeoCoordinate(location->Latitude, location->Longitude),
                                       QDateTime::currentDateTimeUtc());
    } catch (const LocationReader::Failure& failure) {
        // No source, no access, source off: expected on many machines.
        if (!failure.Quiet)
            AppLog::Log(QStringLiteral("The location could not be read: ") + failure.Message());
    } catch (const std::exception& error) {
        AppLog::Log(QStringLiteral("The location could not be read: ") + ErrorText(error));
    }
    // The result still goes to the caller, but LastLocation belongs to the page and must not be
    // touched any more.
    if (!self)
        co_return reading;
    // A completed reading replaces the last location even when it found none, which makes it
    // invalid. A failed reading leaves the earlier location in place.
    if (read)
        LastLocation = reading;
    if (LastLocation.isValid()) {
        const QGeoCoordinate coordinate = LastLocation.coordinate();
        AppLog::Log(QStringLiteral("Location: %1, %2 at %3")
                        .arg(QString::number(coordinate.latitude(), 'f', 6),
                             QString::number(coordinate.longitude(), 'f', 6),
                             LastLocation.timestamp().toString(Qt::ISODate)));
    }
    // The caller gets the remembered location, so after a failed reading it can be an older one;
    // its timestamp tells when it was taken. It is invalid if there has been none.
    QGeoPositionInfo result = LastLocation;
    co_return result;
}

// The text is hashed as UTF-8, so the same characters give the same result on every platform. The
// 32 bytes of SHA-256 become 64 characters, whatever the length of the text.
QString DocumentPage::ComputeHashText(const QString& text)
{
    // Two lower-case hexadecimal digits per digest byte.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace penmark
