/*
 * Builds one SOAP client for the address named by the first server entry and sends it requests of
 * two encrypted texts. The constructor does the setup in order: proxy credentials, binding,
 * configuration, address check, then client and wrapper, so a refused address never gets a client.
 * A send reads the client certificate anew through the file service, puts it into the header with
 * the device texts, encrypts both texts for the server certificate held here and hands the request
 * to the wrapper.
 */
#include "app/services/ServiceClientFactory.h"

#include "app/foundation/CryptoService.h"
#include "app/foundation/DeviceInformation.h"
#include "app/foundation/IFileService.h"
#include "app/foundation/ServerConfiguration.h"
#include "app/services/ServiceAccess.h"
#include "app/services/TrustedHttp.h"
#include "deployment/ServerConfigTexts.h"
#include "platform/core/Error.h"
#include "platform/soap/BasicHttpBinding.h"
#include "platform/ui/DependencyService.h"
#include "service_client/clients/Service1TaskWrapper.h"
#include "service_client/contracts/Service1Record14.h"
#include "service_client/contracts/Service1Record33.h"
#include "service_client/contracts/Service1RequestHeader.h"

#include <QCoreApplication>

#include <chrono>
#include <limits>

namespace penmark {

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("ServiceClientFactory", text);
}
} // namespace

ServiceClientFactory::ServiceClientFactory(const std::optional<QString>& configurationText)
{
    ServiceAccess::ApplyProxyCredentials();

    using std::chrono::minutes;
    // 2147483647 bytes, just under 2 GiB, for both size limits below.
    constexpr qint32 largest = std::numeric_limits<qint32>::max();
    m_binding = std::make_shared<soap::BasicHttpBinding>(soap::BasicHttpSecurityMode::Transport);
    m_binding->ReceiveTimeout = minutes(10);
    m_binding->CloseTimeout = minutes(10);
    m_binding->OpenTimeout = minutes(10);
    m_binding->UseDefaultWebProxy = true;
    m_binding->MaxReceivedMessageSize = largest;
    m_binding->MaxBufferSize = largest;

    const ServerConfiguration configuration(configurationText);
    // At(0) below relies on there being an entry, so an empty configuration ends here with its own
    // message.
    if (configuration.IsEmpty())
        throw Error(tr("The built-in server configuration has no server entry."));
    const QString address = configuration.At(0).Option(deployment::serverconfig::Service1Address);
    if (address.isEmpty())
        throw Error(tr("The server configuration names no service address."));
    TrustedHttp::CheckAddress(QUrl(address), tr("signing service"));
    soap::EndpointAddress endpoint(address);
    m_serverCertificate = configuration.ServerCertificate();
    m_wrapper = std::make_unique<Service1TaskWrapper>(std::make_shared<Service1Client>(m_binding, std::move(endpoint)));
}

// Defined here because the header only forward-declares Service1TaskWrapper, and unique_ptr needs
// the complete type to delete it.
ServiceClientFactory::~ServiceClientFactory() = default;

Certificate ServiceClientFactory::GetClientCertificate() const
{
    const auto files = ui::DependencyService::Get<IFileService>();
    if (!files)
        throw Error(tr("No file service is registered."));
    const std::optional<QByteArray> data = files->ReadCertificate();
    if (!data || data->isEmpty())
        throw Error(tr("No client certificate is stored."));
    // A missing secret becomes a null text, so the certificate is then opened with an empty
    // password instead of being refused here.
    return Certificate::FromPkcs12(*data, files->ReadSecret().value_or(QString()));
}

QCoro::Task<std::shared_ptr<Service1Record14>> ServiceClientFactory::SendRequestAsync(const QString& first,
                                                                                      const QString& second)
{
    const DeviceInformation device;
    auto header = std::make_shared<Service1RequestHeader>();
    header->SetValue012(device.DeviceId());
    // Base64 is pure ASCII, so the Latin-1 conversion loses nothing.
    header->SetCertificate(QString::fromLatin1(GetClientCertificate().Der().toBase64()));
    header->SetValue015(device.Device11());
    auto request = std::make_shared<Service1Record33>();
    request->SetHeader(header);
    const CryptoService crypto;
    request->SetValue196(crypto.EncryptEnvelope(first.toUtf8(), m_serverCertificate));
    request->SetValue197(crypto.EncryptEnvelope(second.toUtf8(), m_serverCertificate));
    // This is no coroutine: failures in the steps above are thrown straight at the caller, not
    // through the task.
    return m_wrapper->Service1Op11TaskAsync(request);
}

} // namespace penmark
