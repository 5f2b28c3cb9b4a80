/*
 * Makes a client for one call to the registration service, builds its unsigned header and
 * encrypted values, and closes the client afterwards. SharedKey gives the key that Encrypt takes.
 * The owner ends the call through FinishAsync, which awaits the close and throws the first failure
 * on, or through StartClose, which only starts the close and logs a failure to start it.
 */
#include "app/services/Service2Call.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/CryptoService.h"
#include "app/foundation/DeviceInformation.h"
#include "app/foundation/RequestDefinition.h"
#include "app/services/ServiceAccess.h"
#include "app/services/TrustedHttp.h"
#include "deployment/ServiceAccessTexts.h"
#include "platform/core/Error.h"
#include "platform/core/FireAndForget.h"
#include "service_client/clients/Service2TaskWrapper.h"
#include "service_client/contracts/Service2RequestHeader.h"

#include <QCoreApplication>

namespace penmark {

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("Service2Call", text);
}
} // namespace

Service2Call::Service2Call(ServiceAccess& access, const QString& address)
{
    TrustedHttp::CheckAddress(QUrl(address), tr("registration service"));
    soap::EndpointAddress endpoint(address);
    auto client = std::make_shared<Service2Client>(access.SharedBinding(), std::move(endpoint));
    // Must come before the move below: afterwards client.get() would be null, and ConfigureClient
    // returns early for null without giving credentials.
    access.ConfigureClient(client.get());
    m_wrapper = std::make_shared<Service2TaskWrapper>(std::move(client));
    AppLog::Log(tr("The registration service client is ready."));
}

Service2Call::~Service2Call() = default;

// C++ allows no co_await inside a catch handler, so a caller keeps its exception in failure and
// awaits this afterwards. If the call failed with A and the close then fails with B, A is logged
// and thrown and B is dropped.
QCoro::Task<void> Service2Call::FinishAsync(std::unique_ptr<Service2Call> call, std::exception_ptr failure,
                                           QString failureText)
{
    if (call) {
        try {
            co_await call->m_wrapper->CloseTaskAsync();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (!failure)
        co_return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        AppLog::Failure(failureText, error);
    }
    std::rethrow_exception(failure);
}

void Service2Call::StartClose()
{
    try {
        StartTask(m_wrapper->CloseTaskAsync(), tr("closing the registration service client"));
    } catch (const std::exception& error) {
        AppLog::Log(tr("The registration service client could not be closed: %1").arg(ErrorText(error)));
    }
}

std::shared_ptr<Service2RequestHeader> Service2Call::NewHeader(const DeviceInformation& device,
                                                               const std::optional<QByteArray>& certificateDer)
{
    auto header = std::make_shared<Service2RequestHeader>();
    header->SetValue012(device.DeviceId());
    // Only an absent value leaves the certificate out; an empty array still sets it, to an empty
    // text.
    if (certificateDer)
        header->SetCertificate(QString::fromLatin1(certificateDer->toBase64()));
    header->SetValue015(device.Device11());
    return header;
}

QByteArray Service2Call::SharedKey(const RequestDefinition& definition)
{
    // The separator marks where the first text ends: without it, AB with C and A with BC would
    // give the same key.
    return CryptoService::ComputeHash((definition.Text4() + deployment::access::Separator + definition.Text5()).toUtf8());
}

QByteArray Service2Call::Encrypt(const QString& text, const QByteArray& key)
{
    const std::optional<QByteArray> encrypted = CryptoService().EncryptStream(text.toUtf8(), key);
    if (!encrypted || encrypted->isEmpty())
        throw Error(tr("A value could not be encrypted for the registration service."));
    return *encrypted;
}

} // namespace penmark
