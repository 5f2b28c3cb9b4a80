// The root page's request processing: the start of a run (read, check,
// prepare), the dispatch on the request's kind, its branches and what their
// failures lead to.
#include "app/pages/requests/DocumentPage.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/AppSettings.h"
#include "app/foundation/ErrorReport.h"
#include "app/foundation/RequestHolder.h"
#include "app/models/CommandRecord.h"
#include "app/pages/account/ItemsPage.h"
#include "app/pages/lists/DocumentListPage.h"
#include "app/pages/requests/FailureText.h"
#include "app/pages/requests/WorkflowTexts.h"
#include "app/services/HeaderHttpClient.h"
#include "app/services/RestServiceClient.h"
#include "app/foundation/ServerConfiguration.h"
#include "app/services/ServiceAccess.h"
#include "app/shell/App.h"
#include "app/state/IAppNavigator.h"
#include "app/viewmodels/ItemsViewModel.h"
#include "deployment/CommandQueryTexts.h"
#include "deployment/CommandTexts.h"
#include "deployment/RequestKindTexts.h"
#include "deployment/ServerConfigTexts.h"
#include "deployment/ShellTexts.h"
#include "platform/core/Error.h"
#include "platform/soap/ErrorCause.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationPage.h"

#include <QScopeGuard>

#include <utility>

namespace penmark {

namespace {

namespace kind = deployment::kind;
using T = WorkflowTexts;

// The pause before a run reads its request (lets the page settle first).
constexpr int startDelayMs = 500;


} // namespace

// ---- The run ------------------------------------------------------------------------------

QCoro::Task<void> DocumentPage::ProcessRequestAsync()
{
    RequestRun run;
    run.Serial = ++latestRun;
    run.RequestText = requestText;

    SetIsBusy(true);
    App::SetIsBusy(true);

    // The run keeps a retired page alive, but the application may go during
    // the pause or the reading (and take its pages with it): then there is
    // nothing to do.
    QPointer<DocumentPage> self = this;
    RunEnd end = RunEnd::Finished;
    std::exception_ptr failure;
    try {
        co_await ui::MainThread::Delay(startDelayMs);
        if (!self)
            co_return;
        // The text is read once per run, off the main thread: the window goes
        // on painting and hand-overs are answered while a large one is read.
        // Named, not a temporary in the awaited call: GCC 12 may destroy such a temporary twice.
        QString text = run.RequestText;
        RequestHolder read = co_await RequestHolder::ReadAsync(std::move(text));
        run.Holder = std::make_shared<RequestHolder>(std::move(read));
        if (!self)
            co_return;
        end = co_await startRunAsync(run);
    } catch (...) {
        failure = std::current_exception();
    }
    // Nor under an alert of the run: closing the window cancels the alert
    // as the page goes.
    if (!self)
        co_return;
    if (failure)
        co_await finalFailureAsync(run, failure);
    else
        releaseBusy(run, end);
}

bool DocumentPage::isLatest(const RequestRun& run) const
{
    return run.Serial == latestRun;
}

void DocumentPage::releaseBusy(const RequestRun& run, RunEnd end)
{
    if (!isLatest(run) || end == RunEnd::Restarted)
        return;
    if (IsBusy())
        SetIsBusy(false);
    if (end == RunEnd::Finished && App::IsBusy())
        App::SetIsBusy(false);
    // The request is over here: a signed-in person is led back to the
    // documents (and the header's buttons) that the request view hid.
    if (end == RunEnd::Finished && !App::SignInText().isEmpty()) {
        SetBackButtonVisible(true);
        ShowDocuments(App::SignInText(), App::AccountText(), false);
    }
}

QCoro::Task<RunEnd> DocumentPage::startRunAsync(RequestRun& run)
{
    // The page's Holder and the current request follow the latest run only.
    run.Definition = run.Holder->Definition();
    const RequestDefinition& definition = run.Definition;
    if (isLatest(run)) {
        Holder = run.Holder;
        App::SetCurrentRequest(run.Holder);
        // The lines that follow name this request, and none an earlier one.
        AppLog::SetRequestTag(definition.Kind(), definition.Text1());
    }
    AppLog::Log(QStringLiteral("Processing a request."));

    if (definition.Kind().isEmpty()) {
        if (const std::optional<QString>& cause = run.Holder->ReadFailure())
            co_return co_await checkFailedAsync(run, QStringLiteral("The request could not be read."),
                                                T::UnreadableTitle, *cause + QStringLiteral("\n\n") + T::ResendAdvice);
        co_return co_await checkFailedAsync(run, QStringLiteral("The request names no kind."), T::MissingKindTitle,
                                            T::ResendAdvice);
    }

    try {
        App::SetServerConfiguration(std::make_shared<ServerConfiguration>(definition.ServerConfigText()));
        SetInteractiveMode(false);
    } catch (const std::exception& error) {
        // The previous configuration stays in force.
        AppLog::Failure(QStringLiteral("The request's server configuration was not taken:"), error);
    }
    App::Access()->SetBaseAddress(definition.RequestEndpoint());

    // A missing text (null) counts as empty in both checks.
    if (definition.Text3().isEmpty() && definition.Kind().trimmed() == kind::SignKind) {
        co_return co_await checkFailedAsync(run, QStringLiteral("The signing request carries no data."),
                                            T::MissingDataTitle, T::ResendAdvice);
    }
    if (definition.RequestEndpoint().isEmpty()) {
        co_return co_await checkFailedAsync(run, QStringLiteral("The request names no request endpoint."),
                                            T::MissingAddressTitle, T::ResendAdvice);
    }

    run.Client = std::make_shared<HeaderHttpClient>(definition.RequestEndpoint(), QString());
    if (isLatest(run))
        HeaderHttpClient::SetCurrent(run.Client);
    co_return co_await dispatchAsync(run);
}

QCoro::Task<RunEnd> DocumentPage::checkFailedAsync(RequestRun& run, QString logText, QString title, QString message)
{
    releaseBusy(run, RunEnd::Finished);
    // One such alert at a time: a link refused while it is open is logged
    // and counted, so that a flood of bad links holds one alert, not one
    // each.
    if (refusedLinkAlertOpen) {
        ++refusedWhileAlertOpen;
        AppLog::Warn(logText + QStringLiteral(" Not shown: the alert of an earlier link is open (%1 more since).")
                                   .arg(refusedWhileAlertOpen));
        co_return RunEnd::Finished;
    }
    AppLog::Warn(logText);
    QPointer<DocumentPage> self = this;
    refusedLinkAlertOpen = true;
    const auto closed = qScopeGuard([self] {
        if (self) {
            self->refusedLinkAlertOpen = false;
            self->refusedWhileAlertOpen = 0;
        }
    });
    co_await showErrorAsync(title, std::nullopt, message);
    // Those refused meanwhile are told of in one alert (and any refused
    // while that one is open in one more).
    while (self && refusedWhileAlertOpen > 0) {
        const qint64 more = std::exchange(refusedWhileAlertOpen, 0);
        co_await showErrorAsync(T::MoreRefusedTitle, std::nullopt, T::MoreRefusedMessage(more), T::MoreRefusedAdvice);
    }
    // One failure, one alert: a refused return is only logged.
    returnToCallerIfAny();
    co_return RunEnd::Finished;
}

QCoro::Task<RunEnd> DocumentPage::dispatchAsync(RequestRun& run)
{
    // Exact comparison: a kind with blanks around it is not recognised.
    const QString requestKind = run.Definition.Kind();
    if (requestKind == kind::SignKind || requestKind == kind::SignKindAlternate)
        co_return co_await signingKindAsync(run);
    if (requestKind == kind::RegisterKind)
        co_return co_await registrationKindAsync(run);
    if (requestKind == kind::StatusKind)
        co_return co_await statusKindAsync(run);
    if (requestKind == kind::LocalSignKind)
        co_return co_await localSigningKindAsync(run);
    if (requestKind == kind::ItemsKind)
        co_return co_await itemsKindAsync(run);
    if (requestKind == kind::DocumentListKind)
        co_return co_await documentListKindAsync(run);
    co_return co_await unknownKindAsync(run);
}

// ---- Signing -------------------------------------------------------------------------------

QCoro::Task<RunEnd> DocumentPage::signingKindAsync(RequestRun& run)
{
    App::SetSignInText(run.Definition.Text19());
    AppLog::Log(QStringLiteral("A signing request."));
    if (!AppSettings::UseRequestEndpoint())
        co_return co_await accountPathAsync(run);

    co_await syncDeviceInfoAsync(run.Definition);

    std::exception_ptr failure;
    try {
        AppLog::Log(QStringLiteral("Telling the request endpoint that signing starts."));
        const QString answer = co_await run.Client->Request01Async(QString(kind::SignKind), run.Definition.Text1());
        if (answer.isEmpty()) {
            AppLog::Log(QStringLiteral("The request endpoint accepted; fetching the signing job."));
            std::pair<std::shared_ptr<Service1Record17>, QString> fetched;
            try {
                fetched = co_await App::Access()->Service1OperationBAsync(run.Definition);
            } catch (const std::exception& error) {
                AppLog::Failure(QStringLiteral("The signing job could not be fetched:"), error);
                throw;
            }
            co_return co_await openSigningPageAsync(run, fetched.first, fetched.second);
        }
        releaseBusy(run, RunEnd::Finished);
        const QString refusal = T::RefusalPrefix + answer + T::RefusalClosing;
        AppLog::Warn(refusal);
        co_await showErrorAsync(T::SigningTitle, std::nullopt, refusal);
        co_return RunEnd::Finished;
    } catch (...) {
        failure = std::current_exception();
    }

    if (const auto handedOver = credentialRule(run, failure, false))
        co_return *handedOver;
    releaseBusy(run, RunEnd::Finished);
    MessagePanel->show();
    LogFailure(QStringLiteral("The signing request failed:"), failure);
    co_await showErrorAsync(T::SigningTitle, FailureText(failure), T::SigningFailedMessage);
    co_return RunEnd::Finished;
}

QCoro::Task<RunEnd> DocumentPage::accountPathAsync(RequestRun& run)
{
    // The sign-in text starts out empty: empty means nobody is signed in.
    if (App::SignInText().isEmpty()) {
        releaseBusy(run, RunEnd::Finished);
        AppLog::Log(QStringLiteral("A signing request without a session."));
        co_await commonAlertAsync(T::SessionRequiredMessage);
        co_return RunEnd::Finished;
    }

    CommandRecord command;
    command.SetName(QString(deployment::command::FetchRequestText));
    command.SetData(QString(deployment::query::FetchRequestData));
    const CommandResult result = co_await App::RestClient()->SendCommandAsync(App::SignInText(), command);
    const QString next = result.As<QString>().value_or(QString());
    if (next.isEmpty()) {
        AppLog::Log(QStringLiteral("The account service has no request to hand out."));
        co_return RunEnd::Finished;
    }

    QString cleaned = next;
    cleaned.remove(deployment::RequestTextPrefix1);
    cleaned.remove(deployment::RequestTextPrefix2);
    App::SetPreviousRequestText(run.RequestText);
    requestText = cleaned;
    AppLog::Log(QStringLiteral("The account service handed out a request; processing it."));
    RunWorkflow(ProcessRequestAsync(), QStringLiteral("Processing the request"));
    co_return RunEnd::Restarted;
}

QCoro::Task<RunEnd> DocumentPage::localSigningKindAsync(RequestRun& run)
{
    AppLog::Log(QStringLiteral("A request kept on the device."));
    if (!AppSettings::UseRequestEndpoint())
        co_return co_await refuseAsync(run, T::SessionRequiredMessage);

    std::optional<QString> failed;
    try {
        const RequestDefinition& definition = run.Definition;
        const auto job = definition.Request();
        const auto document = job ? job->Document() : nullptr;
        // The parser puts the request's source text where a job names its file.
        const QString source = document ? document->FileName() : QString();
        run.Client->SetContextText(source);
        co_await run.Client->Request01Async(QString(kind::LocalSignKind), definition.Text1());
        try {
            App::WorkflowValues()[definition.Text1()] = source;
        } catch (const std::exception& error) {
            AppLog::Failure(QStringLiteral("The request's source was not kept:"), error);
        }
        const ServerConfiguration configuration(definition.ServerConfigText());
        const QString text = configuration.At(0).FindOption(deployment::serverconfig::TopicOption).value_or(QString());
        co_return co_await openSigningPageAsync(run, job, text);
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("The request kept on the device could not be opened:"), error);
        failed = ErrorText(error);
    }
    releaseBusy(run, RunEnd::Finished);
    co_await showErrorAsync(T::LocalSigningTitle, failed);
    co_return RunEnd::Finished;
}

// ---- Lists ---------------------------------------------------------------------------------

QCoro::Task<RunEnd> DocumentPage::itemsKindAsync(RequestRun& run)
{
    if (!AppSettings::UseRequestEndpoint())
        co_return co_await refuseAsync(run, T::NotAvailableMessage);
    std::exception_ptr failure;
    try {
        AppLog::Log(QStringLiteral("Opening the stored requests."));
        // The view model loads the stored requests itself.
        setMainPage(std::make_unique<ui::NavigationPage>(new ItemsPage(new ItemsViewModel(run.Definition))));
        co_return RunEnd::HandedOver;
    } catch (...) {
        failure = std::current_exception();
    }
    co_return co_await listFailureAsync(run, failure);
}

QCoro::Task<RunEnd> DocumentPage::documentListKindAsync(RequestRun& run)
{
    if (!AppSettings::UseRequestEndpoint())
        co_return co_await refuseAsync(run, T::NotAvailableMessage);
    std::exception_ptr failure;
    try {
        const RequestDefinition& definition = run.Definition;
        const ServerConfiguration configuration(definition.ServerConfigText());
        if (configuration.IsEmpty())
            throw Error(QStringLiteral("The request's server configuration names no server."));
        const QString account =
            configuration.At(0).FindOption(deployment::serverconfig::AccountTextOption).value_or(QString());
        if (account.isEmpty())
            throw Error(QStringLiteral("The request's server configuration names no account for the documents."));
        App::SetAccountText(account);
        App::SetHeaderText(definition.ServerConfigText());
        AppLog::Log(QStringLiteral("Opening the document list."));
        App::SetSignInText(!definition.Text19().isEmpty() ? definition.Text19() : definition.Text3());

        auto* list = new DocumentListPage(true, isLaidOutInRows());
        auto navigation = std::make_unique<ui::NavigationPage>(list);
        LastDocumentListPage = list;
        setMainPage(std::move(navigation));
        AppLog::Log(QStringLiteral("The document list is shown."));
        co_return RunEnd::HandedOver;
    } catch (...) {
        failure = std::current_exception();
    }
    co_return co_await listFailureAsync(run, failure);
}

QCoro::Task<RunEnd> DocumentPage::listFailureAsync(RequestRun& run, std::exception_ptr failure)
{
    if (const auto handedOver = credentialRule(run, failure, false))
        co_return *handedOver;
    LogFailure(QStringLiteral("The list could not be opened:"), failure);
    releaseBusy(run, RunEnd::Finished);
    co_await showErrorAsync(T::ListTitle, FailureText(failure));
    co_return RunEnd::Finished;
}

// ---- Kinds without a branch of their own ---------------------------------------------------
// (The registration and the status report: DocumentPageRegistration.cpp.)

QCoro::Task<RunEnd> DocumentPage::unknownKindAsync(RequestRun& run)
{
    releaseBusy(run, RunEnd::Finished);
    // The kind goes to the log only.
    AppLog::Warn(QStringLiteral("Request of an unknown kind: \"") + run.Definition.Kind() + u'"' + T::RefusalClosing);
    co_await showErrorAsync(T::UnknownKindTitle, std::nullopt, T::UnknownKindMessage);
    co_return RunEnd::Finished;
}

QCoro::Task<RunEnd> DocumentPage::refuseAsync(RequestRun& run, QString message)
{
    releaseBusy(run, RunEnd::Finished);
    AppLog::Log(QStringLiteral("The request is not available with the current settings."));
    co_await commonAlertAsync(message);
    co_return RunEnd::Finished;
}

// ---- Failures ------------------------------------------------------------------------------

std::optional<RunEnd> DocumentPage::credentialRule(const RequestRun& run, std::exception_ptr failure,
                                                   bool wrapped401)
{
    // The page's own switch goes off whatever follows.
    if (isLatest(run) && IsBusy())
        SetIsBusy(false);
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        const auto* http = dynamic_cast<const HttpError*>(&error);
        if (http && http->StatusCode() == 407) {
            AppLog::Log(QStringLiteral("The proxy asks for credentials."));
            AppSettings::SetProxyPassword(QStringLiteral(""));
            AppSettings::SetProxyUserName(QStringLiteral(""));
            App::Navigator().ShowLoginPage(true, ErrorText(error), run.RequestText);
            return RunEnd::HandedOver;
        }
        if (!http && wrapped401)
            http = soap::FindCause<HttpError>(error);
        if (http && http->StatusCode() == 401) {
            AppLog::Log(QStringLiteral("The server asks for credentials."));
            AppSettings::SetPassword(QStringLiteral(""));
            AppSettings::SetUserName(QStringLiteral(""));
            App::Navigator().ShowLoginPage(false, ErrorText(error), run.RequestText);
            return RunEnd::HandedOver;
        }
    } catch (...) {
    }
    return std::nullopt;
}

QCoro::Task<void> DocumentPage::finalFailureAsync(RequestRun& run, std::exception_ptr failure)
{
    releaseBusy(run, RunEnd::Finished);
    const QString text = FailureText(failure);
    LogFailure(QStringLiteral("The request could not be processed:"), failure);
    co_await showErrorAsync(T::FinalTitle, text, QString(), T::RetryAdvice);
    returnToCallerIfAny();
}

// ---- Alerts --------------------------------------------------------------------------------

QCoro::Task<void> DocumentPage::showErrorAsync(QString title, std::optional<QString> errorText, QString message,
                                               QString advice)
{
    QPointer<DocumentPage> self = this;
    const ErrorReport::Alert alert = [self, title](const QString&, const QString& text, const QString& accept,
                                                   const QString& cancel) {
        return alertOn(self, ui::AlertRequest{title, text, accept, cancel, {}});
    };
    // What failed is the title; beneath it what the page knows, then the
    // cause, then what the person can do.
    QStringList parts;
    for (const QString& part : {message, errorText.value_or(QString()), advice}) {
        if (!part.isEmpty() && part != title)
            parts.append(part);
    }
    // A title alone is its own text (and the shared report's).
    const QString text = parts.isEmpty() ? title : parts.join(QStringLiteral("\n\n"));
    co_await ErrorReport::ShowReportAsync(alert, text, nullptr, std::nullopt, false);
}

QCoro::Task<void> DocumentPage::commonAlertAsync(QString message)
{
    co_await alertOn(this, ui::AlertRequest{T::CommonTitle, message, std::nullopt, T::CommonButton, {}});
}

void DocumentPage::returnToCaller()
{
    App::Navigator().ReturnToCaller();
}

void DocumentPage::returnToCallerIfAny()
{
    try {
        if (App::Navigator().CanReturnToCaller())
            returnToCaller();
        else
            AppLog::Log(QStringLiteral("No calling application to return to; the root page stays."));
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("Control could not go back to the calling application:"), error);
    }
}

} // namespace penmark
