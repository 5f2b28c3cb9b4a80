// The job, certificate and registration operations of ServiceAccess.

#include "app/services/ServiceAccess.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/CryptoService.h"
#include "app/foundation/IFileService.h"
#include "app/services/Service1Call.h"
#include "app/services/Service2Call.h"
#include "app/state/AppState.h"
#include "app/state/IAppNavigator.h"
#include "deployment/ServerConfigTexts.h"
#include "deployment/ServiceAccessTexts.h"
#include "platform/core/Error.h"
#include "platform/soap/FaultException.h"
#include "platform/ui/DependencyService.h"
#include "service_client/clients/Service1TaskWrapper.h"
#include "service_client/clients/Service2TaskWrapper.h"
#include "service_client/contracts/Service1Record01.h"
#include "service_client/contracts/Service1Record03.h"
#include "service_client/contracts/Service1Record04.h"
#include "service_client/contracts/Service1Record15.h"
#include "service_client/contracts/Service1Record17.h"
#include "service_client/contracts/Service1Record22.h"
#include "service_client/contracts/Service1Record47.h"
#include "service_client/contracts/Service2Record05.h"
#include "service_client/contracts/Service2Record06.h"
#include "service_client/contracts/Service2Record09.h"
#include "service_client/contracts/Service2Record10.h"
#include "service_client/contracts/Service2RequestHeader.h"

#include <QCoreApplication>

namespace penmark {

namespace sc = deployment::serverconfig;
namespace access = deployment::access;

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("ServiceAccess", text);
}

QString noServerText(const QString& operation, const QString& configurationText)
{
    return tr("The server configuration of %1 has no server entry: %2").arg(operation, configurationText);
}

// The request of the job fetch and of the certificate operation: the header
// (the client certificate's or the given certificate, signed with the client
// certificate) and the definition's values enveloped for the server.
std::shared_ptr<Service1Record15> jobRequest(ServiceAccess& access, Service1Call& call,
                                             const RequestDefinition& definition,
                                             const std::optional<QByteArray>& certificateData)
{
    auto request = std::make_shared<Service1Record15>();
    std::optional<Certificate> clientCertificate = access.GetClientCertificate();
    const DeviceInformation device;
    const QByteArray headerCertificate =
        certificateData ? *certificateData : (clientCertificate ? clientCertificate->Der() : QByteArray());
    const auto header = Service1Call::NewHeader(device, headerCertificate);
    request->SetHeader(header);
    AppLog::Log(tr("Signing the request of device %1.").arg(device.DeviceId()));
    Service1Call::SignHeader(*header, clientCertificate);
    clientCertificate.reset();

    if (definition.Text3().isEmpty())
        throw Error(tr("The request carries no data for the signing service."));
    const auto data =
        QByteArray::fromBase64Encoding(definition.Text3().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!data)
        throw Error(tr("The request's data for the signing service is not Base64 text."));
    request->SetValue155(call.Envelope(*data));
    if (!definition.Text1().isEmpty()) {
        AppLog::Log(tr("The request identifier is encrypted for the server."));
        request->SetValue157(call.Envelope(definition.Text1().toUtf8()));
    }
    if (!definition.Text4().isNull()) {
        request->SetValue158(QString::fromLatin1(call.Envelope(definition.Text4().toUtf8()).toBase64()));
        AppLog::Log(tr("The first key text is encrypted for the server."));
        request->SetValue159(QString::fromLatin1(call.Envelope(definition.Text5().toUtf8()).toBase64()));
        AppLog::Log(tr("The second key text is encrypted for the server."));
    }
    if (!call.Entry().Name().isEmpty()) {
        request->SetValue003(Service1Call::ConfigurationRecord(call.Entry().Name()));
        AppLog::Log(tr("The request names its server."));
    }
    request->SetValue156(Service1Call::DeviceFlagRecord(device));
    request->SetValue151(call.AddressRecord());
    return request;
}

// Applies the first entry's switch: on hands the account and header texts to
// the application, off turns the root page's interactive mode off. A failure
// here is logged and goes no further.
void applySwitch(const ServiceEntry& entry)
{
    try {
        if (entry.Option(sc::RelatedViewSwitch).toLower() != access::SwitchOnText) {
            AppState::Navigator().SetInteractiveMode(false);
            return;
        }
        AppState::SetAccountText(entry.Option(sc::AccountTextOption));
        AppState::SetHeaderText(entry.Option(sc::HeaderTextOption));
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("Applying the server's view switch failed:"), error);
    }
}

// Logs a failed call of the job upload by its kind.
void logUploadFailure(const std::exception& error)
{
    if (const auto* fault = dynamic_cast<const soap::FaultException*>(&error))
        AppLog::Log(tr("The signing service refused the job: %1; %2").arg(fault->Detail(), fault->Message()));
    else if (dynamic_cast<const HttpError*>(&error))
        AppLog::Log(tr("The job could not reach the signing service: %1").arg(ErrorText(error)));
    else
        AppLog::Failure(tr("The job upload failed."), error);
}

} // namespace

QCoro::Task<std::shared_ptr<Service1Record47>> ServiceAccess::Service1OperationAAsync(RequestDefinition definition)
{
    try {
        AppLog::Log(tr("Uploading the job of a prepared request."));
        const auto job = definition.Request();
        if (!job)
            throw Error(tr("The prepared request carries no job."));
        auto request = std::make_shared<Service1Record01>();
        request->SetDocument(job->Document());
        request->SetValue001(job->Value001());
        request->SetValue004(job->Value165());
        request->SetSigningItems(job->SigningItems());
        request->SetValue008(job->Value008());
        request->SetValue009(job->Value009());
        auto configuration = std::make_shared<Service1Record04>();
        configuration->SetValue027(job->Value003() ? job->Value003()->Value027() : QString());
        configuration->SetSignature(QByteArray(""));
        configuration->SetTimestamp(QString(QLatin1String("")));
        request->SetValue003(configuration);
        request->SetValue007(4);

        const auto document = request->Document();
        if (!document)
            throw Error(tr("The job has no document."));
        if (document->Content().isEmpty()) {
            const auto files = ui::DependencyService::Get<IFileService>();
            if (const std::optional<QByteArray> content = files ? files->OpenStream(definition.Text1(), 1) : std::nullopt)
                document->SetContent(*content);
            AppLog::Log(tr("The job's document was read from its file."));
        }
        if (document->Content().isEmpty())
            throw Error(tr("The job's document has no content."));
        co_await AppState::Navigator().VerifyDataAsync(document);

        Service1Call call(*this, definition.ServerConfigText(),
                          noServerText(tr("the prepared request"), definition.ServerConfigText()));
        std::optional<Certificate> clientCertificate = GetClientCertificate();
        const DeviceInformation device;
        const auto header = Service1Call::NewHeader(device, clientCertificate);
        request->SetHeader(header);
        Service1Call::SignHeader(*header, clientCertificate);
        clientCertificate.reset();

        co_await call.GreetAsync(device.DeviceId());

        AppLog::Log(tr("Sending the job."));
        std::shared_ptr<Service1Record47> response;
        try {
            response = co_await call.Wrapper().Service1Op03TaskAsync(request);
        } catch (const std::exception& error) {
            logUploadFailure(error);
            throw;
        }
        AppLog::Log(tr("The signing service took the job."));
        co_return response;
    } catch (const std::exception& error) {
        AppLog::Failure(tr("The job of the prepared request could not be uploaded."), error);
        throw;
    }
}

QCoro::Task<std::pair<std::shared_ptr<Service1Record17>, QString>>
ServiceAccess::Service1OperationBAsync(RequestDefinition definition)
{
    try {
        AppLog::Log(tr("Fetching the signing job."));
        Service1Call call(*this, definition.ServerConfigText(),
                          noServerText(tr("the signing request"), definition.ServerConfigText()));
        applySwitch(call.Entry());
        const auto request = jobRequest(*this, call, definition, std::nullopt);
        AppLog::Log(tr("Sending the job request of %1.").arg(request->Value156()->Value162()));
        const std::shared_ptr<Service1Record17> job = co_await call.Wrapper().Service1Op02TaskAsync(request);
        // The request names the server entry; the job keeps the configuration
        // text it was fetched with, since its submission and its keeping on the
        // device find their server in that text.
        if (job)
            job->SetValue003(Service1Call::ConfigurationRecord(definition.ServerConfigText()));
        AppLog::Log(tr("The signing service sent the job."));
        co_return std::pair<std::shared_ptr<Service1Record17>, QString>(job, call.Entry().Option(sc::TopicOption));
    } catch (const std::exception& error) {
        AppLog::Failure(tr("The signing job could not be fetched."), error);
        throw;
    }
}

QCoro::Task<std::shared_ptr<Service1Record22>> ServiceAccess::Service1OperationCAsync(RequestDefinition definition,
                                                                                     QByteArray certificateData)
{
    try {
        AppLog::Log(tr("Asking the signing service to sign with a certificate."));
        Service1Call call(*this, definition.ServerConfigText(),
                          noServerText(tr("the certificate signature"), definition.ServerConfigText()));
        const auto request = jobRequest(*this, call, definition, certificateData);
        AppLog::Log(tr("Sending the certificate request."));
        const std::shared_ptr<Service1Record22> answer = co_await call.Wrapper().Service1Op14TaskAsync(request);
        AppLog::Log(tr("The signing service answered the certificate request."));
        co_return answer;
    } catch (const std::exception& error) {
        AppLog::Failure(tr("The certificate signature could not be asked for."), error);
        throw;
    }
}

QCoro::Task<void> ServiceAccess::Service2OperationAAsync(RequestDefinition definition)
{
    std::unique_ptr<Service2Call> call;
    std::exception_ptr failure;
    try {
        AppLog::Log(tr("Asking the registration service for the client certificate."));
        auto request = std::make_shared<Service2Record06>();
        request->SetValue151(definition.Text1());
        if (definition.Text4().isEmpty())
            throw Error(tr("The request lacks the first key text."));
        if (definition.Text5().isEmpty())
            throw Error(tr("The request lacks the second key text."));
        request->SetValue004(Service2Call::Encrypt(definition.Text1(), Service2Call::SharedKey(definition)));
        request->SetValue249(Service2Call::NewHeader(DeviceInformation(), std::nullopt));

        call = std::make_unique<Service2Call>(*this, definition.Text6());
        AppLog::Log(tr("Sending the certificate request."));
        const std::shared_ptr<Service2Record05> response = co_await call->Wrapper().Service2Op02TaskAsync(request);
        if (!response)
            throw Error(tr("The registration service sent no certificate."));
        ImportCertificate(*response, definition.Text1());
        AppLog::Log(tr("Confirming the client certificate."));
        co_await Service2OperationBAsync(definition);
        AppLog::Log(tr("The registration is complete."));
    } catch (...) {
        failure = std::current_exception();
    }
    const QString failureText = tr("The client certificate could not be obtained.");
    co_await Service2Call::FinishAsync(std::move(call), failure, failureText);
}

QCoro::Task<void> ServiceAccess::Service2OperationBAsync(RequestDefinition definition)
{
    std::unique_ptr<Service2Call> call;
    std::exception_ptr failure;
    try {
        AppLog::Log(tr("Confirming the client certificate to the registration service."));
        const std::optional<Certificate> clientCertificate = GetClientCertificate();
        if (!clientCertificate)
            throw Error(tr("No client certificate is installed."));
        auto request = std::make_shared<Service2Record09>();
        const auto header = Service2Call::NewHeader(DeviceInformation(), clientCertificate->Der());
        request->SetHeader(header);
        request->SetValue151(definition.Text1());
        request->SetValue004(Service2Call::Encrypt(definition.Text3(), Service2Call::SharedKey(definition)));
        AppLog::Log(tr("Confirming for %1").arg(header->Value012() + access::Separator + header->Value015()));

        call = std::make_unique<Service2Call>(*this, definition.Text6());
        const std::shared_ptr<Service2Record10> response = co_await call->Wrapper().Service2Op03TaskAsync(request);
        if (!response)
            throw Error(tr("The registration service sent no result."));
        StoreServiceResult(*response);

        const auto files = ui::DependencyService::Get<IFileService>();
        if (!files)
            throw Error(tr("No file service is registered."));
        files->StoreHeaderValue(header->Value015());
        AppLog::Log(tr("Stored the header value %1.").arg(header->Value015()));
        co_await tellEndpoint(Notice::Registered, definition.Text1(), true);
        AppLog::Log(tr("The client certificate is confirmed."));
    } catch (...) {
        failure = std::current_exception();
    }
    const QString failureText = tr("The client certificate could not be confirmed.");
    co_await Service2Call::FinishAsync(std::move(call), failure, failureText);
}

QCoro::Task<bool> ServiceAccess::Service2OperationCAsync(DeviceInformation information, RequestHolder holder)
{
    std::unique_ptr<Service2Call> call;
    try {
        AppLog::Log(tr("Asking the registration service about this device."));
        const RequestDefinition definition = holder.Definition();
        const ServerConfiguration configuration(definition.ServerConfigText().isNull()
                                                    ? QString(QLatin1String(""))
                                                    : definition.ServerConfigText());
        if (configuration.IsEmpty())
            co_return false;
        call = std::make_unique<Service2Call>(*this, definition.Text6());
        const Certificate serverCertificate = configuration.ServerCertificate();
        if (definition.Text1().isEmpty())
            throw Error(tr("The request has no identifier."));
        const QByteArray sealed = CryptoService().EncryptForCertificate(information.DeviceId().toUtf8(), serverCertificate);
        if (sealed.isEmpty())
            throw Error(tr("The device identifier could not be encrypted for the server."));
        const bool known = co_await call->Wrapper().Service2Op05TaskAsync(
            QString::fromLatin1(sealed.toBase64()), information.Device11(), definition.Text1(),
            definition.ServerConfigText());
        AppLog::Log(tr("The registration service answered about this device."));
        call->StartClose();
        co_return known;
    } catch (const std::exception& error) {
        if (call)
            call->StartClose();
        AppLog::Failure(tr("The registration service could not be asked about this device."), error);
        throw;
    }
}

} // namespace penmark
