// The root page's start of a signing run: the job's checks, its document and
// the signing page that takes the job over.
#include "app/pages/requests/DocumentPage.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/IFileService.h"
#include "app/foundation/RequestHolder.h"
#include "app/pages/requests/WorkflowTexts.h"
#include "app/shell/App.h"
#include "app/signing/ISigningPage.h"
#include "app/signing/SigningPageSetup.h"
#include "app/state/IAppNavigator.h"
#include "platform/core/Error.h"
#include "platform/ui/NavigationPage.h"
#include "service_client/contracts/Service1Record03.h"
#include "service_client/contracts/Service1Record17.h"

namespace penmark {

namespace {

using T = WorkflowTexts;

// The document the signing page shows: the record's content, else the file
// it names (the file service is told that the file was opened), else none.
QByteArray documentContent(const Service1Record03* document, const QString& jobValue)
{
    if (!document)
        return QByteArray();
    if (!document->Content().isNull())
        return document->Content();
    if (document->FileName().isEmpty())
        return QByteArray();
    const auto service = App::FileService();
    if (!service)
        throw Error(QStringLiteral("The file service is not available."));
    const auto content = service->OpenStream(document->FileName(), 0);
    if (!content)
        throw Error(QStringLiteral("The document file could not be read."));
    service->DocumentOpened(document->FileName(), jobValue);
    return *content;
}

} // namespace

QCoro::Task<void> DocumentPage::OpenSigningPageAsync(std::shared_ptr<Service1Record17> job, QString text)
{
    // Outside a run: the latest run's holder, and the busy switches as that
    // run would leave them.
    RequestRun run;
    run.Serial = latestRun;
    run.Holder = Holder;
    run.Definition = Holder ? Holder->Definition() : RequestDefinition();
    const RunEnd end = co_await openSigningPageAsync(run, std::move(job), std::move(text));
    releaseBusy(run, end);
}

QCoro::Task<RunEnd> DocumentPage::openSigningPageAsync(RequestRun& run, std::shared_ptr<Service1Record17> job,
                                                       QString text)
{
    std::optional<QString> failed;
    try {
        AppLog::Log(QStringLiteral("Opening the signing page."));
        if (isLatest(run) && IsBusy())
            SetIsBusy(false);

        if (!job) {
            releaseBusy(run, RunEnd::Finished);
            co_await commonAlertAsync(T::NoJobMessage);
            co_return RunEnd::Finished;
        }
        // An empty list has no first item either.
        const auto items = job->SigningItems();
        const auto firstItem = items && !items->isEmpty() ? items->at(0) : nullptr;
        if (!firstItem) {
            releaseBusy(run, RunEnd::Finished);
            co_await commonAlertAsync(T::NoItemMessage);
            co_return RunEnd::Finished;
        }
        // The item in progress is known before the document is checked.
        App::SetCurrentItemId(firstItem->Id());
        if (!co_await VerifyDocumentAsync(job->Document())) {
            releaseBusy(run, RunEnd::Finished);
            co_await commonAlertAsync(T::NotVerifiedMessage);
            co_return RunEnd::Finished;
        }

        const QByteArray content = documentContent(job->Document().get(), text);
        showSigningPage(run, job, content, text);
        AppLog::Log(QStringLiteral("The signing page is shown."));
        co_return RunEnd::HandedOver;
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("The signing page could not be opened:"), error);
        failed = ErrorText(error);
    }
    releaseBusy(run, RunEnd::Finished);
    co_await showErrorAsync(T::SigningStartFailedTitle, failed);
    co_return RunEnd::Finished;
}

QCoro::Task<bool> DocumentPage::VerifyDocumentAsync(std::shared_ptr<Service1Record03> document)
{
    const bool verified = co_await App::Navigator().VerifyDataAsync(document);
    if (document && document->Value021())
        co_await alertOn(this, ui::AlertRequest{T::VerifyNoticeTitle, T::VerifyNoticeMessage, std::nullopt,
                                                T::VerifyNoticeButton, {}});
    co_return verified;
}

void DocumentPage::showSigningPage(const RequestRun& run, const std::shared_ptr<Service1Record17>& job,
                                   const QByteArray& document, const QString& text)
{
    std::unique_ptr<ISigningPage> signing = SigningPageSetup::Create(App::SigningPageMode());
    SigningPageSetup::Fill(*signing, job, run.Holder, document, text);
    signing->ShowCurrentItem();
    signing->UpdateHeader();
    auto navigation = std::make_unique<ui::NavigationPage>(signing->Page());
    // The navigation page owns the signing page from here.
    static_cast<void>(signing.release());
    setMainPage(std::move(navigation));
}

} // namespace penmark
