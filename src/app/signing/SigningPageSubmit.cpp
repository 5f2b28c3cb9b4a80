// The signing page's submit flow: one captured signature (or none) for the
// current item, checked, serialized, submitted or kept locally, then the
// next item or the end of the job.
#include "app/signing/SigningPageBase.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/DeviceInformation.h"
#include "app/foundation/IFileService.h"
#include "app/foundation/LocalDatabase.h"
#include "app/foundation/RequestHolder.h"
#include "app/services/HeaderHttpClient.h"
#include "app/services/ServiceAccess.h"
#include "app/services/SharedServices.h"
#include "app/foundation/ServerConfiguration.h"
#include "app/signing/CheckerOptions.h"
#include "app/signing/LocalSubmitRoute.h"
#include "app/signing/PdfView.h"
#include "app/signing/SignatureBinaryFormat.h"
#include "app/signing/SignatureChecker.h"
#include "app/signing/SignatureSerializer.h"
#include "app/state/AppState.h"
#include "deployment/RequestEndpointTexts.h"
#include "deployment/SigningPageTexts.h"
#include "platform/core/Error.h"
#include "platform/ui/Overlay.h"
#include "service_client/contracts/Service1Record17.h"
#include "service_client/contracts/Service1Record45.h"

#include <QPointer>

#include <utility>

namespace penmark {

namespace {

const QString FinalServiceMessage = QStringLiteral("All signatures of the document were submitted.");
const QString FinalLocalMessage = QStringLiteral("All signatures of the document are kept on this device.");
const QString SubmittedBefore = QStringLiteral("The signature was submitted. Signatures still to do: ");
const QString KeptBefore = QStringLiteral("The signature is kept on this device. Signatures still to do: ");
const QString UnsignedBefore = QStringLiteral("The item was submitted without a signature. Items still to do: ");
const QString RemainingAfter = QStringLiteral(".");
// The end of a job some of whose items went without a signature: %1 signed, %2 items, %3 without.
const QString FinalMixedMessage =
    QStringLiteral("The document was submitted: %1 of %2 items signed, %3 without a signature.");

const QString SubmitFailed = QStringLiteral("Signing page: the signature could not be submitted:");
const QString ResultFailed = QStringLiteral("Signing page: the service's answer could not be handled:");
const QString WithoutSignatureFailed = QStringLiteral("Signing page: the item could not be submitted without signature:");

// The request's configuration; a request without one uses the application's.
ServerConfiguration configurationOf(const RequestDefinition& definition)
{
    const QString text = definition.ServerConfigText();
    return ServerConfiguration(text.isNull() ? std::nullopt : std::optional<QString>(text));
}

// The signature data bytes: the data record with the points (behind the
// input type) and the device facts.
QByteArray signatureData(const SignaturePoints& points, const QString& inputType, const DeviceInformation& device)
{
    SignatureData data;
    data.PointData = SignatureSerializer::SerializeWithTextPrefix(points, inputType);
    if (data.PointData.isNull())
        throw Error(QStringLiteral("The signature's points could not be serialized."));
    data.Metadata = SignatureMetadata{inputType, device.Device12(), device.Device13(), device.DeviceId()};
    return SignatureBinaryFormat::Serialize(data);
}

// A signature made with the signing certificate sends the certificate.
QByteArray certificateData()
{
    const std::optional<Certificate> certificate = AppState::SigningCertificate();
    if (!certificate || certificate->IsNull())
        throw Error(QStringLiteral("There is no signing certificate to send with the signature."));
    return certificate->Der();
}

// Tells the request endpoint the outcome of the request `requestId` (code 0
// signed, 7 submitted without signature). Skipped when there is no request
// endpoint. Never fails: the item is stored by then, so a failing notice is
// only logged.
QCoro::Task<void> reportOutcomeAsync(QString requestId, qint32 code, QString status)
{
    const auto client = HeaderHttpClient::Current();
    if (!client) {
        AppLog::Log(QStringLiteral("Signing page: no request endpoint to tell the outcome."));
        co_return;
    }
    try {
        const QString answer = co_await client->Request10Async(requestId, code, status);
        if (!answer.isEmpty())
            AppLog::Log(QStringLiteral("Signing page: the request endpoint answered the outcome with: ") + answer);
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("Signing page: the request endpoint was not told the outcome:"), error);
    }
}

// Marks the submissions made while it lives as made without signature.
class UnsignedSubmitScope
{
public:
    UnsignedSubmitScope() { AppState::SetSubmitModeText(deployment::endpoint::UnsignedValue); }
    ~UnsignedSubmitScope() { AppState::SetSubmitModeText(AppState::InitialSubmitModeText); }
    UnsignedSubmitScope(const UnsignedSubmitScope&) = delete;
    UnsignedSubmitScope& operator=(const UnsignedSubmitScope&) = delete;
};

} // namespace

// Leaves the page's busy state and the application's busy switch off
// however a submission ends.
class SigningPageBase::RunEnd
{
public:
    explicit RunEnd(SigningPageBase* page)
        : page(page)
    {
    }
    ~RunEnd()
    {
        if (page)
            page->SetIsBusy(false);
        AppState::SetIsBusy(false);
    }
    RunEnd(const RunEnd&) = delete;
    RunEnd& operator=(const RunEnd&) = delete;

private:
    QPointer<SigningPageBase> page;
};

// ---- A captured signature ----------------------------------------------------------------------

QCoro::Task<void> SigningPageBase::SubmitSignature(SignatureResult result)
{
    const RunEnd runEnd(this);
    try {
        const RequestDefinition definition = request->Definition();
        // This page's request, whatever request the application handled meanwhile.
        AppLog::SetRequestTag(definition.Kind(), definition.Text1());
        AppLog::Log(QStringLiteral("Signing page: submitting the signature."));
        SetIsBusy(true);
        const bool withoutPoints = !result.Points || definition.Kind() == deployment::signing::CertificateSignKind;
        const SignaturePoints points = withoutPoints ? SignaturePoints() : *result.Points;
        AppLog::Log(QStringLiteral("Signing page: points of the signature: %1").arg(points.size()));
        const DeviceInformation device;

        if (!withoutPoints) {
            const ServerConfiguration configuration = configurationOf(definition);
            const CheckerOptions options = CheckerOptions::Read(configuration.At(0), device);
            if (options.Enabled) {
                std::optional<QString> rejection;
                try {
                    const SignatureChecker checker(points, options.RequirePressure, options.MinPoints,
                                                   options.MinWidth, options.MinHeight, options.Divisor);
                    AppLog::Log(QStringLiteral("Signing page: signature check passed: %1")
                                    .arg(checker.Check() ? QStringLiteral("true") : QStringLiteral("false")));
                } catch (const std::exception& error) {
                    rejection = ErrorText(error);
                }
                if (rejection) {
                    AppLog::Log(QStringLiteral("Signing page: the signature was rejected: ") + *rejection);
                    SetIsBusy(false);
                    co_await ShowMessageAsync(CheckFailedTitle, *rejection);
                    co_return;
                }
            }
            if (points.isEmpty()) {
                AppLog::Log(QStringLiteral("Signing page: the signature has no points."));
                SetIsBusy(false);
                if (rules.AlertsEmptyDrawing)
                    co_await ShowMessageAsync(CheckInputTitle, EmptyDrawingMessage);
                co_return;
            }
        }

        const std::optional<QByteArray> data = withoutPoints ? certificateData()
                                                             : signatureData(points, result.InputType, device);
        const std::optional<QByteArray> image = result.Image;
        if (localRoute || keepLocally) {
            co_await keepItemLocally(image, data);
        } else {
            const auto job = CurrentJob();
            const QString itemId = currentItem()->Id();
            AppLog::Log(QStringLiteral("Signing page: submitting item ") + itemId);
            const auto answer = co_await SharedServices::Access()->SubmitDocumentAsync(image, data, job, itemId);
            co_await HandleSubmitResultAsync(answer, job->Value165());
        }
    } catch (const DocumentChangedError& error) {
        // The file changed under the page: every further signature would be
        // refused the same way, so the page says why and the job ends, as
        // when the file is found changed as the page opens.
        SetIsBusy(false);
        AppLog::Failure(SubmitFailed, error);
        showEndState(DocumentRefusedText, Tone::Failed);
        RunWorkflow(refuseDocumentAsync(ErrorText(error)), DocumentRefusedTitle);
    } catch (const std::exception& error) {
        SetIsBusy(false);
        reportFailure(SubmitFailed, error);
    }
}

// The local route: the item is kept (and stamped when the job asks), then
// the next item follows or the job ends.
QCoro::Task<void> SigningPageBase::keepItemLocally(const std::optional<QByteArray>& image,
                                                   const std::optional<QByteArray>& data)
{
    AppLog::Log(QStringLiteral("Signing page: keeping the signature on this device."));
    // The document on the page is the one the signer saw: the stamp goes onto
    // it, and the page's own bytes become the stamped document.
    const LocalSubmitRoute::Item item{CurrentJob(), currentItem(), request, jobText, jobResponse, image, data};
    if (LocalSubmitRoute::KeepItem(item, documentBytes, keepLocally, localRecord, rules.StampRule))
        DocumentView->SetDocument(documentBytes);
    if (currentIndex == itemCount() - 1) {
        const QString requestId = request->Definition().Text1();
        const QString status = deployment::endpoint::SuccessAnswer;
        co_await reportOutcomeAsync(requestId, 0, status);
        ShowCompletedState();
        SetIsBusy(false);
        co_await ShowMessageAsync(SignedTitle, FinalLocalMessage);
        AppState::SetIsBusy(false);
        startFinish();
        co_return;
    }
    co_await moveToNextItem(SignedTitle, KeptBefore, false);
}

// The next item: shown, announced with the number of items still to do and,
// when `openCapture` and it needs no acceptance, its capture opened.
QCoro::Task<void> SigningPageBase::moveToNextItem(const QString& title, const QString& doneText, bool openCapture)
{
    SetIsBusy(false);
    currentIndex += 1;
    const auto item = currentItem();
    AppState::SetCurrentItemId(item->Id());
    AppLog::Info(QStringLiteral("Signing page: next item ") + item->Id());
    UpdateItemView();
    co_await ShowMessageAsync(title, doneText + QString::number(itemCount() - currentIndex) + RemainingAfter);
    if (openCapture && currentItem()->Value034().isEmpty())
        OpenSignatureCapture();
}

void SigningPageBase::startFinish()
{
    RunWorkflow(FinishAsync(), QStringLiteral("Ending the signing job"));
}

// ---- The service's answer ----------------------------------------------------------------------

QCoro::Task<void> SigningPageBase::HandleSubmitResultAsync(std::shared_ptr<Service1Record45> result, QString jobValue)
{
    try {
        AppLog::Log(QStringLiteral("Signing page: the service answered."));
        SetIsBusy(false);
        // Whether this answer is to a submission without a signature.
        const bool withoutSignature = std::exchange(submittingUnsigned, false);
        if (!result || result->Document().isEmpty()) {
            ShowFailedState();
            co_await ShowMessageAsync(NotSignedTitle, NotSignedMessage);
            AppLog::Log(NotSignedMessage);
            AppState::SetSubmitModeText(AppState::InitialSubmitModeText);
            AppState::SetIsBusy(false);
            startFinish();
            co_return;
        }
        documentBytes = result->Document();
        DocumentView->SetDocument(documentBytes);
        if (withoutSignature)
            unsignedCount += 1;
        if (currentIndex < itemCount() - 1) {
            if (withoutSignature)
                co_await moveToNextItem(NotSignedTitle, UnsignedBefore, !rules.OpensCaptureWithItem);
            else
                co_await moveToNextItem(SignedTitle, SubmittedBefore, !rules.OpensCaptureWithItem);
            co_return;
        }
        ShowCompletedState();
        const int count = itemCount();
        if (unsignedCount == 0)
            co_await ShowMessageAsync(SignedTitle, FinalServiceMessage);
        else if (unsignedCount == count)
            co_await ShowMessageAsync(NotSignedTitle, NotSignedMessage);
        else
            co_await ShowMessageAsync(SubmittedTitle,
                                      FinalMixedMessage.arg(count - unsignedCount).arg(count).arg(unsignedCount));
        AppState::SetIsBusy(false);
        if (!localRoute) {
            startFinish();
            co_return;
        }
        if (!resultFileService)
            resultFileService = AppState::FileService();
        const auto database = AppState::Database();
        if (!database || !localRecord)
            throw Error(QStringLiteral("The job's local record cannot be updated."));
        database->UpdateRecord(*localRecord);
        if (!resultFileService)
            throw Error(QStringLiteral("There is no file service to tell that the job is finished."));
        resultFileService->JobFinished(jobValue);
        // The job is done: the page offers nothing more, so the end of the
        // job follows (back to the caller or the root page).
        startFinish();
    } catch (const std::exception& error) {
        reportFailure(ResultFailed, error);
        AppState::SetIsBusy(false);
    }
}

// ---- Without signature -------------------------------------------------------------------------

void SigningPageBase::SubmitWithoutSignature()
{
    RunWorkflow(SubmitWithoutSignatureAsync(), QStringLiteral("Submitting without signature"));
}

QCoro::Task<void> SigningPageBase::SubmitWithoutSignatureAsync()
{
    const RunEnd runEnd(this);
    try {
        const RequestDefinition definition = request->Definition();
        AppLog::SetRequestTag(definition.Kind(), definition.Text1());
        ConfirmPanel->hide();
        SetIsBusy(true);
        if (keepLocally) {
            AppLog::Log(QStringLiteral("Signing page: keeping the item without signature on this device."));
            const LocalSubmitRoute::Item item{CurrentJob(), currentItem(), request, jobText, jobResponse, {}, {}};
            LocalSubmitRoute::KeepItem(item, documentBytes, true, localRecord, rules.StampRule);
            ShowFailedState();
            SetIsBusy(false);
            RunWorkflow(ShowMessageAsync(NotSignedTitle, NotSignedMessage), NotSignedTitle);
            // The decline ends the job: the page in its failed state offers
            // nothing more to press.
            const QString requestId = request->Definition().Text1();
            const QString status = deployment::endpoint::UnsignedStatus;
            co_await reportOutcomeAsync(requestId, 7, status);
            AppState::SetIsBusy(false);
            startFinish();
            co_return;
        }
        AppLog::Log(QStringLiteral("Signing page: submitting the item without signature."));
        const auto job = CurrentJob();
        const QString itemId = currentItem()->Id();
        std::shared_ptr<Service1Record45> answer;
        {
            const UnsignedSubmitScope unsignedSubmit;
            answer = co_await SharedServices::Access()->SubmitDocumentAsync(std::nullopt, std::nullopt, job, itemId);
        }
        submittingUnsigned = true;
        co_await HandleSubmitResultAsync(answer, job->Value165());
    } catch (const std::exception& error) {
        SetIsBusy(false);
        reportFailure(WithoutSignatureFailed, error);
    }
}

} // namespace penmark
