// The document submissions of ServiceAccess: one signing item, and the
// prepared entries of a stored job.

#include "app/services/ServiceAccess.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/AppLogger.h"
#include "app/foundation/CryptoService.h"
#include "app/services/HeaderHttpClient.h"
#include "app/services/Service1Call.h"
#include "app/services/SubmissionRefused.h"
#include "app/state/AppState.h"
#include "deployment/RequestEndpointTexts.h"
#include "deployment/ServiceAccessTexts.h"
#include "platform/core/Error.h"
#include "platform/soap/DataContractJson.h"
#include "service_client/clients/Service1TaskWrapper.h"
#include "service_client/contracts/Service1Record04.h"
#include "service_client/contracts/Service1Record17.h"
#include "service_client/contracts/Service1Record18.h"
#include "service_client/contracts/Service1Record19.h"
#include "service_client/contracts/Service1Record20.h"
#include "service_client/contracts/Service1Record45.h"
#include "service_client/contracts/Service1Record47.h"
#include "service_client/contracts/ServiceContracts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QMetaEnum>
#include <QScreen>

namespace penmark {

namespace access = deployment::access;

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("ServiceAccess", text);
}

QString configurationTextOf(const Service1Record17& job)
{
    return job.Value003() ? job.Value003()->Value027() : QString();
}

// Every log file of the application's logger, newest first.
QString logText()
{
    auto* logger = dynamic_cast<AppLogger*>(AppState::Logger());
    return logger ? logger->ReadAllLogs() : QString();
}

// The display values of the device's main screen. A failure is logged and
// the request goes without the values not yet set.
void setDisplayRecord(Service1Record18& request)
{
    try {
        auto display = std::make_shared<Service1Record19>();
        request.SetValue167(display);
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            throw Error(tr("The device has no screen."));
        display->SetValue171(int(screen->size().width()));
        display->SetValue172(int(screen->size().height()));
        display->SetValue169(QLocale::c().toString(screen->devicePixelRatio()));
        display->SetValue170(QString::fromLatin1(
            QMetaEnum::fromType<Qt::ScreenOrientation>().valueToKey(screen->orientation())));
        AppLog::Log(tr("Display: %1").arg(QStringList{QString::number(display->Value171()),
                                                      QString::number(display->Value172()), display->Value169(),
                                                      display->Value170()}
                                               .join(QLatin1String(access::Separator))));
    } catch (const std::exception& error) {
        AppLog::Error(tr("The display values could not be read: %1").arg(ErrorText(error)), error);
    }
}

bool accepted(const std::shared_ptr<Service1Record45>& result)
{
    return result && result->Value216();
}

} // namespace

QCoro::Task<void> ServiceAccess::tellEndpoint(Notice notice, QString identifier, bool passCredentialFailures)
{
    try {
        const std::shared_ptr<HeaderHttpClient> client = HeaderHttpClient::Current();
        if (!client) {
            AppLog::Log(tr("No request endpoint client: the endpoint is not told."));
            co_return;
        }
        // (Two statements: a co_await inside a conditional expression is
        // miscompiled by GCC 12.)
        QString answer;
        if (notice == Notice::Submitted)
            answer = co_await client->Request04Async(identifier);
        else
            answer = co_await client->Request13Async(identifier);
        if (answer.isEmpty())
            AppLog::Log(tr("The request endpoint took the notice."));
        else
            AppLog::Log(tr("The request endpoint answered the notice: %1").arg(answer));
    } catch (const HttpError& error) {
        if (passCredentialFailures && (error.StatusCode() == 401 || error.StatusCode() == 407))
            throw;
        AppLog::Failure(tr("The request endpoint could not be told."), error);
    } catch (const std::exception& error) {
        AppLog::Failure(tr("The request endpoint could not be told."), error);
    }
}

QCoro::Task<std::shared_ptr<Service1Record45>> ServiceAccess::SubmitDocumentAsync(
    std::optional<QByteArray> image, std::optional<QByteArray> signatureData, std::shared_ptr<Service1Record17> job,
    QString itemId)
{
    try {
        AppLog::Log(tr("Submitting a signed document."));
        if (!job)
            throw Error(tr("There is no signing job to submit."));
        const QString configurationText = configurationTextOf(*job);
        Service1Call call(*this, configurationText,
                          tr("The job's server configuration has no server entry: %1").arg(configurationText));

        std::optional<Certificate> clientCertificate = GetClientCertificate();
        AppLog::Log(tr("Client certificate: %1")
                        .arg(clientCertificate ? clientCertificate->Thumbprint() : tr("none")));
        auto request = std::make_shared<Service1Record18>();
        const DeviceInformation device;
        const auto header = Service1Call::NewHeader(device, clientCertificate);
        request->SetHeader(header);

        // The location is read in the background: the submission goes out
        // with whatever reading arrived by now (LastLocation), never waiting.
        StartLocationReading();

        AppLog::Log(tr("Signing the request of device %1.").arg(device.DeviceId()));
        Service1Call::SignHeader(*header, clientCertificate);
        clientCertificate.reset();

        try {
            request->SetValue156(Service1Call::DeviceFlagRecord(device));
            request->SetValue151(call.AddressRecord());
            request->SetValue003(Service1Call::ConfigurationRecord(configurationText));
            AppLog::Log(tr("The request carries the job's configuration."));
        } catch (const std::exception& error) {
            AppLog::Log(tr("The request goes without some of its records: %1").arg(ErrorText(error)));
        }

        request->SetValue155(call.Envelope(job->Value165().toUtf8()));
        AppLog::Log(tr("The job text is encrypted for the server."));

        auto document = std::make_shared<Service1Record20>();
        document->SetValue173(logText());
        const std::optional<QString> documentKey = GenerateRandomKey(32);
        if (!documentKey)
            throw Error(tr("No document key could be made."));
        document->SetValue174(call.Envelope(documentKey->toUtf8()));
        document->SetValue175(itemId);

        const auto encrypted = [&](const QByteArray& data) {
            const std::optional<QByteArray> cipher = CryptoService().EncryptBytes(data, *documentKey);
            if (!cipher || cipher->isEmpty())
                throw Error(tr("The signature data could not be encrypted."));
            return *cipher;
        };
        const bool withoutSignature = AppState::SubmitModeText() == deployment::endpoint::UnsignedValue;
        if (withoutSignature) {
            document->SetValue178(access::WithoutSignatureStatus);
            AppLog::Log(tr("The item is submitted without a signature."));
        } else {
            if (image)
                document->SetValue176(*image);
            if (signatureData)
                document->SetValue177(encrypted(*signatureData));
            AppLog::Log(image && signatureData ? tr("The item is submitted with its signature.")
                                               : tr("The item is submitted with what it has of its signature."));
        }
        auto documents = std::make_shared<soap::RecordList<Service1Record20>>();
        documents->append(document);
        request->SetValue168(documents);

        setDisplayRecord(*request);
        co_await call.GreetAsync(device.DeviceId());

        // One retry of the very same request: same header, timestamp,
        // signature and key.
        AppLog::Log(tr("Sending the submission."));
        std::shared_ptr<Service1Record45> result;
        std::optional<QString> firstFailure;
        try {
            result = co_await call.Wrapper().Service1Op01TaskAsync(request);
        } catch (const std::exception& error) {
            firstFailure = ErrorText(error);
        }
        if (firstFailure) {
            AppLog::Log(tr("The submission failed (%1); sending it once more.").arg(*firstFailure));
            try {
                result = co_await call.Wrapper().Service1Op01TaskAsync(request);
            } catch (const std::exception& error) {
                AppLog::Log(tr("The submission failed again: %1").arg(ErrorText(error)));
                throw Error(ErrorText(error));
            }
        }

        if (!accepted(result))
            throw Error(tr("The signing service did not accept the submission."));
        AppLog::Log(tr("The signing service accepted the submission."));
        // The item is submitted whatever the endpoint makes of the notice.
        co_await tellEndpoint(Notice::Submitted, itemId, false);
        AppLog::Log(tr("The submission is complete."));
        co_return result;
    } catch (const std::exception& error) {
        AppLog::Failure(tr("The document could not be submitted."), error);
        throw;
    }
}

QCoro::Task<std::shared_ptr<Service1Record45>> ServiceAccess::SubmitDocumentsAsync(StoredRequest record,
                                                                                   std::optional<QString> fallbackText)
{
    std::optional<QString> recordId;
    try {
        AppLog::Log(tr("Submitting the prepared documents of a stored job."));
        const auto readProtected = [](const QString& protectedText, const QString& what) {
            std::optional<QString> text = CryptoService::DecryptText(protectedText);
            if (!text)
                throw Error(tr("The stored %1 cannot be opened.").arg(what));
            return text->toUtf8();
        };
        const auto job = soap::DataContractJson::FromJsonText<Service1Record17>(readProtected(record.JobData(), tr("job")),
                                                                              &ServiceContracts());
        if (!job)
            throw Error(tr("The stored job is empty."));
        auto documents = std::make_shared<soap::RecordList<Service1Record20>>();
        for (const QString& entry : record.Entries().value_or(QStringList()))
            documents->append(soap::DataContractJson::FromJsonText<Service1Record20>(entry.toUtf8(), &ServiceContracts()));
        const auto jobResult = soap::DataContractJson::FromJsonText<Service1Record47>(
            readProtected(record.Extra(), tr("job result")), &ServiceContracts());
        if (!record.Key().isEmpty())
            recordId = CryptoService::DecryptText(record.Key());

        const QString configurationText = configurationTextOf(*job);
        Service1Call call(*this, configurationText, tr("The stored job's server configuration has no server entry."));
        std::optional<Certificate> clientCertificate = GetClientCertificate();
        auto request = std::make_shared<Service1Record18>();
        const DeviceInformation device;
        const auto header = Service1Call::NewHeader(device, clientCertificate);
        request->SetHeader(header);
        StartLocationReading();

        AppLog::Log(tr("Signing the stored job's text."));
        header->SetSignature(Service1Call::Sign(job->Value165().toUtf8(), clientCertificate));
        clientCertificate.reset();
        setDisplayRecord(*request);

        // The job text for the server, recovered with the client certificate
        // from the stored job result; the fallback text stands in when it
        // cannot be. Without either, nothing is sent.
        QByteArray jobText;
        try {
            const QByteArray sealed = QByteArray::fromBase64(jobResult ? jobResult->SigningItems().toLatin1() : QByteArray());
            const std::optional<Certificate> certificate = GetClientCertificate();
            if (!certificate)
                throw Error(tr("No client certificate is available."));
            jobText = CryptoService().DecryptForCertificate(sealed, *certificate);
        } catch (const std::exception& error) {
            AppLog::Log(tr("The stored job text cannot be recovered: %1").arg(ErrorText(error)));
            if (!fallbackText)
                throw Error(tr("The stored job text cannot be recovered and no other text was given."));
            jobText = fallbackText->toUtf8();
            AppLog::Log(tr("The given text stands in for the stored job text."));
        }
        request->SetValue155(call.Envelope(jobText));
        request->SetValue156(Service1Call::DeviceFlagRecord(device));
        request->SetValue168(documents);
        request->SetValue003(Service1Call::ConfigurationRecord(configurationText));
        AppLog::Log(tr("The request carries %1 prepared documents.").arg(documents->size()));

        co_await call.GreetAsync(device.DeviceId());
        AppLog::Log(tr("Sending the prepared documents."));
        const std::shared_ptr<Service1Record45> result = co_await call.Wrapper().Service1Op01TaskAsync(request);
        if (!accepted(result)) {
            throw SubmissionRefused(recordId ? tr("%1: the signing service did not accept the prepared documents.")
                                                   .arg(*recordId)
                                             : tr("The signing service did not accept the prepared documents."),
                                    result);
        }
        AppLog::Log(tr("%1: the signing service accepted the prepared documents.").arg(recordId.value_or(QString())));
        co_return result;
    } catch (const std::exception& error) {
        AppLog::Failure(tr("The prepared documents could not be submitted."), error);
        throw;
    }
}

} // namespace penmark
