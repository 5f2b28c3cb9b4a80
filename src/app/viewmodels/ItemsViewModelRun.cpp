// The processing run of ItemsViewModel: restarting it, one pass per stored
// request, the outcomes, and the end of the run.

#include "app/viewmodels/ItemsViewModel.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/AppSettings.h"
#include "app/foundation/IFileService.h"
#include "app/foundation/LocalDatabase.h"
#include "app/services/HeaderHttpClient.h"
#include "app/state/AppState.h"
#include "app/state/IAppNavigator.h"
#include "app/viewmodels/Connectivity.h"
#include "app/viewmodels/ItemsRunServices.h"
#include "app/viewmodels/StoredRequestData.h"
#include "deployment/ItemsRunTexts.h"
#include "deployment/RequestEndpointTexts.h"
#include "deployment/RequestKindTexts.h"
#include "platform/core/Error.h"
#include "platform/core/FireAndForget.h"
#include "platform/soap/DataContractJson.h"
#include "platform/soap/ErrorCause.h"
#include "platform/ui/Application.h"
#include "platform/ui/ContentPage.h"
#include "platform/ui/Device.h"
#include "platform/ui/MainThread.h"
#include "service_client/contracts/Service1Record17.h"
#include "service_client/contracts/Service1Record45.h"
#include "service_client/contracts/Service1Record47.h"

#include <QCoroSignal>

#include <algorithm>
#include <limits>

namespace penmark {

namespace items = deployment::items;
namespace endpoint = deployment::endpoint;

namespace {

// The status text of a request the service refused.
const QString RefusedText = QStringLiteral("The service did not accept the documents.");
const QString RunFailedTitle = QStringLiteral("The stored requests could not be processed");
const QString DoneTitle = QStringLiteral("Sent");
const QString SummaryTitle = QStringLiteral("Not all stored signing requests were sent");
const QString NothingSent = QStringLiteral("There were no stored signing requests to send.");
const QString SentLine = QStringLiteral("Sent (%1): %2");
const QString NotSentLine = QStringLiteral("Not sent (%1):");
const QString RefusedLine = QStringLiteral("%1: the service did not accept the documents.");
const QString TryAgainLine = QStringLiteral("The requests that were not sent stay in the list; press \"Send all\" to "
                                            "try them again.");
const QString SummarySeparator = QStringLiteral("\n");
const QString AlertButton = QStringLiteral("OK");

bool isPending(const StoredRequest& record)
{
    return record.SecondFlag() && record.Status() == 0;
}

// The error code of a service message: from the marker up to the first
// space, ':' or '-' after it; the default when the message has no marker or
// nothing ends the code.
QString errorCode(const QString& message)
{
    const qsizetype start = message.indexOf(items::ErrorCodeMarker);
    if (start < 0)
        return items::DefaultErrorCode;
    for (qsizetype i = start; i < message.size(); ++i) {
        const QChar c = message.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char(':') || c == QLatin1Char('-'))
            return i > 0 ? message.mid(start, i - start) : QString(items::DefaultErrorCode);
    }
    return items::DefaultErrorCode;
}

struct FailureFacts
{
    QString message;
    int httpStatus = 0;
};

FailureFacts factsOf(const std::exception_ptr& failure)
{
    FailureFacts facts;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        facts.message = ErrorText(error);
        if (const auto* http = soap::FindCause<HttpError>(error))
            facts.httpStatus = http->StatusCode();
    } catch (...) {
        facts.message = QStringLiteral("An unknown failure.");
    }
    return facts;
}

bool needsCredentials(const FailureFacts& facts)
{
    return facts.httpStatus == 401 || facts.httpStatus == 407;
}

// Makes `folder` the client's context text, and with it the folder of the
// file service's records, just before a call that records: the record is
// written when the call starts, so each report lands in the folder of its
// own request even while an earlier notice is still on its way. Answers the
// context for the call itself.
std::optional<QString> useContext(HeaderHttpClient& client, const QString& folder)
{
    client.SetContextText(folder);
    return folder;
}

// Runs one step that must not stop what follows; its failure is logged.
template<class Step>
void guarded(const QString& failureText, Step step)
{
    try {
        step();
    } catch (const std::exception& error) {
        AppLog::Failure(failureText, error);
    }
}

// A request the service accepted leaves the stored requests: marked accepted,
// then deleted, so that no later run sends it again.
void takeOutAccepted(StoredRequest& record)
{
    ItemsViewModel::SetRecordStatus(record, 2);
    guarded(QStringLiteral("An accepted stored signing request could not be deleted."),
            [&record] { StoredRequestData::Database().DeleteRecord(record); });
}

// Whether a calling application waits for control back (none without an
// application object).
bool hasCaller()
{
    try {
        return AppState::Navigator().CanReturnToCaller();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// The stored request in hand and what the run restored from it.
struct ItemsViewModel::RecordWork
{
    StoredRequest record;
    std::optional<RequestHolder> holder;
    // The restored request's identifier and its document's file name.
    QString identifier;
    QString fileName;
};

// ---- Starting a run ------------------------------------------------------------------

void ItemsViewModel::RestartProcessing()
{
    AppLog::Log(QStringLiteral("Restarting the processing of the stored signing requests."));
    if (IsBusy())
        return;
    try {
        setRunning(true);
        for (StoredRequest record : StoredRequestData::Database().ReadAll()) {
            if (record.SecondFlag() && record.Status() != 2 && record.Status() != 0)
                SetRecordStatus(record, 0);
        }
        LoadItems();
        if (!m_items) {
            // The list could not be read: nothing is sent, and the page says why.
            AppState::SetIsBusy(false);
            setRunning(false);
            return;
        }
        m_messages.clear();
        m_sent.clear();
        m_refused.clear();
        AppState::SetLoadCounter(0);
        m_queue.reset();
        m_taken.clear();
        StartTask(ProcessNextAsync(), QStringLiteral("Processing the stored signing requests"));
    } catch (const DatabaseUnavailable& error) {
        showUnreadable(error);
        AppState::SetIsBusy(false);
        setRunning(false);
    } catch (const std::exception& error) {
        AppLog::Failure(RunFailedTitle, error);
        showFailure(RunFailedTitle, error);
        AppState::SetIsBusy(false);
        setRunning(false);
    }
}

void ItemsViewModel::setRunning(bool running)
{
    SetIsBusy(running);
    SetIsListEnabled(!running);
}

void ItemsViewModel::SetRecordStatus(StoredRequest& record, int status)
{
    AppLog::Log(QStringLiteral("A stored signing request takes the status %1.").arg(status));
    record.SetStatus(status);
    guarded(QStringLiteral("The status of a stored signing request could not be stored."),
            [&record] { StoredRequestData::Database().UpdateRecord(record); });
}

// ---- The run ---------------------------------------------------------------------------

QCoro::Task<void> ItemsViewModel::ProcessNextAsync()
{
    QPointer<ItemsViewModel> self(this);
    // The page (and the view model it holds) stays while the run is on it.
    ui::ContentPage::WorkflowScope pageScope;
    if (auto* page = qobject_cast<ui::ContentPage*>(m_pageObject.data()))
        pageScope = page->BeginWorkflow();
    try {
        if (m_deletionPending)
            co_await qCoro(this, &ItemsViewModel::DeletionSettled);
        while (self) {
            setRunning(true);
            std::optional<StoredRequest> record = takeNextRecord();
            if (!record)
                break;
            const StepEnd end = co_await processRecordAsync(*record);
            if (!self || end == StepEnd::Stop)
                co_return;
            AppLog::Log(QStringLiteral("Going on with the next stored signing request."));
        }
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("The processing run stopped."), error);
    }
    if (self)
        co_await endRunAsync();
}

std::optional<StoredRequest> ItemsViewModel::takeNextRecord()
{
    std::optional<StoredRequest> next;
    try {
        next = nextPending();
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("The stored signing requests could not be read."), error);
    }
    const int counter = AppState::LoadCounter() + 1;
    AppState::SetLoadCounter(counter);
    AppLog::Log(QStringLiteral("Processing step %1.").arg(counter));
    if (AppState::RecordLimit() > 0 && AppState::UseRecordLimit() && counter > AppState::RecordLimit()) {
        AppLog::Log(QStringLiteral("Step %1 is past the record limit; the run ends.").arg(counter));
        return std::nullopt;
    }
    return next;
}

// The next pending record in the database's order. The pending keys are
// read once into a queue and each record is read again when its turn comes,
// so a step costs the same however many records are stored; when the queue is
// used up the database is looked at once more for requests stored meanwhile.
std::optional<StoredRequest> ItemsViewModel::nextPending()
{
    LocalDatabase& database = StoredRequestData::Database();
    const auto fromQueue = [this, &database]() -> std::optional<StoredRequest> {
        while (m_queue && !m_queue->empty()) {
            const QString key = m_queue->front();
            m_queue->pop_front();
            if (m_taken.contains(key))
                continue;
            std::optional<StoredRequest> record = database.FindByKey(key);
            if (record && isPending(*record)) {
                m_taken.insert(key);
                return record;
            }
        }
        return std::nullopt;
    };
    if (std::optional<StoredRequest> record = fromQueue())
        return record;
    m_queue.emplace();
    for (const StoredRequest& record : database.GetAll()) {
        if (isPending(record) && !m_taken.contains(record.Key()))
            m_queue->push_back(record.Key());
    }
    return fromQueue();
}

QCoro::Task<ItemsViewModel::StepEnd> ItemsViewModel::processRecordAsync(StoredRequest record)
{
    QPointer<ItemsViewModel> self(this);
    const std::shared_ptr<ItemsRunServices> services = m_services;
    RecordWork work;
    work.record = std::move(record);
    std::exception_ptr failure;
    bool accepted = false;
    try {
        SetRecordStatus(work.record, 1);
        work.holder = StoredRequestData::ReadHolder(work.record);
        const RequestDefinition definition = work.holder->Definition();
        work.identifier = definition.Text1();
        AppLog::SetRequestTag(definition.Kind(), work.identifier);
        const std::shared_ptr<Service1Record03> document =
            definition.Request() ? definition.Request()->Document() : nullptr;
        if (document) {
            work.fileName = document->FileName();
            AppState::WorkflowValues()[work.identifier] = work.fileName;
        }

        const std::shared_ptr<Service1Record17> job = StoredRequestData::ReadJob(work.record);
        if (!job)
            throw Error(QStringLiteral("The stored signing request has no job."));
        AppLog::Log(QStringLiteral("Reading the job's document %1.").arg(job->Value165()));
        const std::shared_ptr<IFileService> files = AppState::FileService();
        if (!files)
            throw Error(QStringLiteral("There is no file service to read the document with."));
        const std::optional<QByteArray> content = files->OpenStream(job->Value165(), 1);
        if (content && document)
            document->SetContent(*content);

        std::exception_ptr jobFailure;
        std::shared_ptr<Service1Record47> jobResult;
        try {
            jobResult = co_await services->UploadJobAsync(definition);
        } catch (...) {
            jobFailure = std::current_exception();
        }
        if (jobFailure) {
            // A job the service holds already: the job result stored before serves.
            const FailureFacts facts = factsOf(jobFailure);
            if (needsCredentials(facts) || !facts.message.contains(items::JobKnownText) || work.record.Extra().isEmpty())
                std::rethrow_exception(jobFailure);
            AppLog::Log(QStringLiteral("The service holds the job of %1 already: %2").arg(work.identifier, facts.message));
        } else {
            if (!jobResult)
                throw Error(QStringLiteral("The service answered the job without a result."));
            work.record.SetExtra(StoredRequestData::Protect(soap::DataContractJson::ToJsonText(*jobResult)));
        }
        StoredRequestData::Database().UpdateRecord(work.record);

        if (const std::shared_ptr<HeaderHttpClient> client = HeaderHttpClient::Current()) {
            AppLog::Log(QStringLiteral("Telling the request endpoint that %1 is being sent.").arg(work.identifier));
            std::exception_ptr noticeFailure;
            try {
                const std::optional<QString> noContext;
                co_await client->Request12Async(work.identifier, noContext);
            } catch (...) {
                noticeFailure = std::current_exception();
            }
            if (noticeFailure) {
                const FailureFacts facts = factsOf(noticeFailure);
                if (needsCredentials(facts))
                    std::rethrow_exception(noticeFailure);
                AppLog::Log(QStringLiteral("The request endpoint was not told: %1").arg(facts.message));
            }
            AppLog::Log(QStringLiteral("The request endpoint knows that %1 is being sent.").arg(work.identifier));
        }

        const StoredRequest submitted = work.record;
        const std::shared_ptr<Service1Record45> submission = co_await services->SubmitDocumentsAsync(submitted);
        accepted = submission && submission->Value216();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        // The list went away (its page closed, the application ends) while the
        // request was on its way: the run stops here. What the service accepted
        // is still marked and taken out of the stored requests, so it is never
        // sent again; anything else keeps its record as it is.
        AppLog::Log(QStringLiteral("The stored requests' list closed during the run; the run stops."));
        if (!failure && accepted)
            takeOutAccepted(work.record);
        co_return StepEnd::Stop;
    }
    if (failure)
        co_return co_await afterFailureAsync(work, failure);
    if (accepted)
        co_await afterAcceptanceAsync(work);
    else
        co_await afterRefusalAsync(work);
    co_return StepEnd::Next;
}

// ---- Outcomes ------------------------------------------------------------------------

// The service has the documents: whatever fails from here on is logged, and
// the request is never marked failed (a later run would send it again).
QCoro::Task<void> ItemsViewModel::afterAcceptanceAsync(RecordWork& work)
{
    const QString id = work.identifier;
    const QString key = work.record.Key();
    AppLog::Log(QStringLiteral("The service accepted the documents of %1.").arg(id));
    m_sent.append(id);
    takeOutAccepted(work.record);
    StartTask(NotifyEndpointAsync(id, work.fileName, endpoint::DeletedValue, endpoint::SuccessAnswer),
              QStringLiteral("Reporting an accepted stored signing request"));
    guarded(QStringLiteral("The file service could not be told about an accepted request."), [this, &id] {
        if (!m_fileService)
            throw Error(QStringLiteral("There is no file service."));
        m_fileService->JobFinished(id);
        AppLog::Log(QStringLiteral("Told the file service that %1 is done.").arg(id));
    });
    loadItems([key](const ItemRecord& item) { return item.Key() == key; }, endpoint::SuccessAnswer, 2);
    co_await reportAsync(id, endpoint::DeletedValue, endpoint::SuccessAnswer, work.fileName);
}

QCoro::Task<void> ItemsViewModel::afterRefusalAsync(RecordWork& work)
{
    const QString key = work.record.Key();
    AppLog::Log(QStringLiteral("The service did not accept the documents of %1.").arg(work.identifier));
    m_refused.append(work.identifier);
    SetRecordStatus(work.record, -1);
    QPointer<ItemsViewModel> self(this);
    co_await reportAsync(work.identifier, endpoint::FailedValue, endpoint::SuccessAnswer, work.fileName);
    if (self)
        loadItems([key](const ItemRecord& item) { return item.Key() == key; }, RefusedText, -1);
}

QCoro::Task<ItemsViewModel::StepEnd> ItemsViewModel::afterFailureAsync(RecordWork& work, std::exception_ptr failure)
{
    const FailureFacts facts = factsOf(failure);
    if (needsCredentials(facts)) {
        // The request stays in progress; the log-in page opens the list again.
        const bool proxy = facts.httpStatus == 407;
        AppLog::Warn(proxy ? QStringLiteral("The proxy asks for credentials; the run stops.")
                           : QStringLiteral("The service asks for credentials; the run stops."));
        if (proxy) {
            AppSettings::SetProxyPassword(QStringLiteral(""));
            AppSettings::SetProxyUserName(QStringLiteral(""));
        } else {
            AppSettings::SetPassword(QStringLiteral(""));
            AppSettings::SetUserName(QStringLiteral(""));
        }
        guarded(QStringLiteral("The log-in page could not be shown."), [&] {
            AppState::Navigator().ShowLoginPage(proxy, facts.message, deployment::kind::ItemsKind);
        });
        co_return StepEnd::Stop;
    }

    const QString key = work.record.Key();
    work.record.SetStatus(-1);
    StoredRequestData::Database().UpdateRecord(work.record);
    setRunning(false);
    QString id;
    guarded(QStringLiteral("The identifier of a failed request cannot be read."),
            [&] { id = StoredRequestData::Open(key); });
    const QString line = QStringLiteral("Error: %1: %2").arg(id, facts.message);
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        AppLog::Error(line, error);
    } catch (...) {
        AppLog::Log(line);
    }
    m_messages.append(line);
    if (work.holder && work.holder->Definition().Request()) {
        AppLog::Log(QStringLiteral("Reporting the failure of %1.").arg(id));
        QPointer<ItemsViewModel> self(this);
        co_await reportAsync(work.holder->Definition().Text1(), errorCode(facts.message), facts.message,
                             work.fileName);
        if (!self)
            co_return StepEnd::Stop;
    }
    loadItems([key](const ItemRecord& item) { return item.Key() == key; }, facts.message, -1);
    co_return StepEnd::Next;
}

// The item report of one outcome; best effort. The record of the call goes
// to `folder`, and the texts travel as one bounded line each.
QCoro::Task<void> ItemsViewModel::reportAsync(QString identifier, QString code, QString status, QString folder)
{
    try {
        const std::shared_ptr<HeaderHttpClient> client = HeaderHttpClient::Current();
        if (!client)
            co_return;
        const QString value = HeaderHttpClient::HeaderText(code);
        const QString line = HeaderHttpClient::HeaderText(status);
        const std::optional<QString> context = useContext(*client, folder);
        const QString answer = co_await client->Request14Async(identifier, value, line, context);
        AppLog::Log(QStringLiteral("The request endpoint answered the report: %1").arg(answer));
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("The report to the request endpoint failed."), error);
    }
}

QCoro::Task<void> ItemsViewModel::NotifyEndpointAsync(QString identifier, QString folder, QString code, QString status)
{
    try {
        const std::shared_ptr<HeaderHttpClient> client = HeaderHttpClient::Current();
        if (identifier.isEmpty() || !client)
            co_return;
        AppLog::Log(QStringLiteral("Telling the request endpoint about %1.").arg(identifier));
        const QString value = HeaderHttpClient::HeaderText(code);
        const QString line = HeaderHttpClient::HeaderText(status);
        const std::optional<QString> context = useContext(*client, folder);
        co_await client->Request15Async(identifier, value, line, context);
        AppLog::Log(QStringLiteral("The request endpoint knows about %1.").arg(identifier));
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("The notice to the request endpoint failed."), error);
    }
}

// ---- The end of a run ------------------------------------------------------------------

QCoro::Task<void> ItemsViewModel::endRunAsync()
{
    QPointer<ItemsViewModel> self(this);
    setRunning(false);
    LoadItems();
    try {
        const QString summary = Summary(m_sent, m_refused, m_messages);
        const bool allSent = m_messages.isEmpty() && m_refused.isEmpty();
        if (allSent)
            AppLog::Log(QStringLiteral("The run ends without failures."));
        else
            AppLog::Log(QStringLiteral("The run ends with %1 failures.").arg(m_messages.size() + m_refused.size()));
        AppLog::Log(summary);
        if (!allSent) {
            // What was not sent is always said, whoever opened the list and
            // whatever its request asks, before anything leaves the list.
            if (IItemsPage* page = Page())
                co_await page->DisplayAlertAsync(SummaryTitle, summary, AlertButton);
        } else if (!m_sent.isEmpty()) {
            // A run that had nothing to send has nothing to tell.
            co_await ShowMessageAsync(DoneTitle, summary);
        }
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("The summary of the run could not be shown."), error);
    }
    AppState::SetIsBusy(false);
    // The list may have gone while its summary was open (its page closed).
    if (self)
        co_await FinishRunAsync();
}

QString ItemsViewModel::Summary(const QStringList& sent, const QStringList& refused, const QStringList& failures)
{
    if (sent.isEmpty() && refused.isEmpty() && failures.isEmpty())
        return NothingSent;
    QStringList lines;
    if (!sent.isEmpty())
        lines.append(SentLine.arg(sent.size()).arg(sent.join(QStringLiteral(", "))));
    const qsizetype notSent = refused.size() + failures.size();
    if (notSent > 0) {
        lines.append(NotSentLine.arg(notSent));
        for (const QString& identifier : refused)
            lines.append(RefusedLine.arg(identifier));
        lines.append(failures);
        lines.append(TryAgainLine);
    }
    return lines.join(SummarySeparator);
}

QCoro::Task<void> ItemsViewModel::ShowMessageAsync(QString title, QString message)
{
    // Only a request that asks for it (a negative return delay) gets the
    // summary of a run that sent everything; every other list goes on
    // without a word.
    if (!m_currentDefinition || m_currentDefinition->Number10() >= 0)
        co_return;
    if (IItemsPage* page = Page())
        co_await page->DisplayAlertAsync(title, message, AlertButton);
}

QCoro::Task<void> ItemsViewModel::FinishRunAsync()
{
    try {
        if (!AppState::SignInText().isEmpty()) {
            if (!m_messages.isEmpty() || !m_refused.isEmpty()) {
                // The requests that were not sent stay in view with their reasons.
                AppLog::Log(QStringLiteral("Not everything was sent: the list stays."));
                co_return;
            }
            AppState::Navigator().ShowRootPage(false);
            co_return;
        }
        if (m_currentDefinition && m_currentDefinition->Number10() >= 0 && !hasCaller()) {
            // Nobody to hand control back to: the list stays, with its way back to the start page.
            AppLog::Log(QStringLiteral("No calling application to return to; the list stays."));
        } else if (m_currentDefinition && m_currentDefinition->Number10() >= 0) {
            QPointer<ItemsViewModel> self(this);
            ui::MainThread::BeginInvokeOnMainThread([self] {
                if (self)
                    self->StartReturnToCaller();
            });
        }
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("The end of the run failed."), error);
    }
}

void ItemsViewModel::StartReturnToCaller()
{
    StartTask(ReturnToCallerAsync(), QStringLiteral("Returning to the calling application"));
}

QCoro::Task<void> ItemsViewModel::ReturnToCallerAsync()
{
    if (!m_currentDefinition)
        co_return;
    QPointer<ItemsViewModel> self(this);
    try {
        const QString platform = ui::Device::RuntimePlatform();
        const qint64 delay = std::clamp<qint64>(qint64(m_currentDefinition->Number10()) * 1000, 0,
                                                std::numeric_limits<int>::max());
        co_await ui::MainThread::Delay(int(delay));
        if (!self)
            co_return;
        m_currentDefinition = RequestDefinition();
        AppLog::Log(QStringLiteral("The return delay is over."));
        if (AppState::IsBusy()) {
            AppLog::Log(QStringLiteral("The application is busy: no return to the calling application."));
            co_return;
        }
        if (platform != Connectivity::EmulatorPlatformName) {
            AppLog::Log(QStringLiteral("Returning to the calling application."));
            guarded(QStringLiteral("The return to the calling application was refused."),
                    [] { AppState::Navigator().ReturnToCaller(); });
        } else if (auto* application = ui::Application::Current()) {
            StartTask(application->SavePropertiesAsync(), QStringLiteral("Saving the application properties"));
        }
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("The return to the calling application failed."), error);
    }
}

} // namespace penmark
