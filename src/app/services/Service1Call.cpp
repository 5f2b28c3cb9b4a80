/*
 * Prepares calls to the signing service and builds the values they carry. The constructor reads
 * the server configuration, checks the service address and wraps a configured client, throwing if
 * any of these fails. For a signed call, NewHeader fills in the device and certificate and
 * SignHeader then adds the time and the signature, in that order. Content for the server is
 * encrypted with its certificate, which is read from the configuration on first use. The
 * destructor starts closing the client without waiting for it.
 */
#include "app/services/Service1Call.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/CryptoService.h"
#include "app/foundation/DeviceInformation.h"
#include "app/services/ServiceAccess.h"
#include "app/services/TrustedHttp.h"
#include "deployment/ServerConfigTexts.h"
#include "deployment/ServiceAccessTexts.h"
#include "platform/core/Error.h"
#include "platform/core/FireAndForget.h"
#include "service_client/clients/Service1TaskWrapper.h"
#include "service_client/contracts/Service1Record04.h"
#include "service_client/contracts/Service1Record05.h"
#include "service_client/contracts/Service1Record16.h"
#include "service_client/contracts/Service1RequestHeader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

namespace penmark {

namespace sc = deployment::serverconfig;

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("Service1Call", text);
}

// Runs in the constructor's initializer list, so a missing configuration fails the construction
// before any client is made. The caller supplies the message for that case.
ServerConfiguration readConfiguration(const QString& configurationText, const QString& noServerText)
{
    AppLog::Log(tr("Reading the server configuration."));
    ServerConfiguration configuration(configurationText.isNull() ? QString(QLatin1String("")) : configurationText);
    if (configuration.IsEmpty())
        throw Error(noServerText);
    return configuration;
}

} // namespace

Service1Call::Service1Call(ServiceAccess& access, const QString& configurationText, const QString& noServerText)
    : m_configuration(readConfiguration(configurationText, noServerText))
{
    const QString address = Entry().Option(sc::Service1Address);
    if (address.isEmpty())
        throw Error(tr("The server configuration names no service address."));
    AppLog::Log(tr("Making the service client."));
    // Checked before the client exists, so a refused address never gets an endpoint.
    TrustedHttp::CheckAddress(QUrl(address), tr("signing service"));
    soap::EndpointAddress endpoint(address);
    auto client = std::make_shared<Service1Client>(access.SharedBinding(), std::move(endpoint));
    // The client must be set up before the next line, which moves it into the wrapper and leaves
    // this pointer empty.
    access.ConfigureClient(client.get());
    m_wrapper = std::make_shared<Service1TaskWrapper>(std::move(client));
    AppLog::Log(tr("The service client is ready."));
}

Service1Call::~Service1Call()
{
    // An exception leaving a destructor would end the program, so a failure to start the closing
    // is only logged.
    try {
        StartTask(m_wrapper->CloseTaskAsync(), tr("closing the signing service client"));
    } catch (const std::exception& error) {
        AppLog::Log(tr("The service client could not be closed: %1").arg(ErrorText(error)));
    }
}

// The header comes back without timestamp and signature. SignHeader must follow, and Value015 must
// be set by then because it is part of the signed text.
std::shared_ptr<Service1RequestHeader> Service1Call::NewHeader(const DeviceInformation& device,
                                                               const QByteArray& certificateDer)
{
    auto header = std::make_shared<Service1RequestHeader>();
    header->SetValue012(device.DeviceId());
    header->SetCertificate(QString::fromLatin1(certificateDer.toBase64()));
    header->SetValue015(device.Device11());
    return header;
}

// The signature covers just these two fields and the separator. Changing either field after
// SignHeader leaves a signature over the old text.
QByteArray Service1Call::SignedText(const Service1RequestHeader& header)
{
    return (header.Value015() + deployment::access::Separator + header.Timestamp()).toUtf8();
}

QByteArray Service1Call::Sign(const QByteArray& data, const std::optional<Certificate>& clientCertificate)
{
    if (!clientCertificate)
        throw Error(tr("The request cannot be signed: no client certificate is available."));
    const QByteArray signature = CryptoService().SignData(data, *clientCertificate);
    AppLog::Log(tr("Signed the request (%1 bytes).").arg(signature.size()));
    // An empty signature is how a failed signing shows itself, so it is turned into an error. The
    // log line above then reads 0 bytes.
    if (signature.isEmpty())
        throw Error(tr("The request could not be signed with the client certificate."));
    return signature;
}

void Service1Call::SignHeader(Service1RequestHeader& header, const std::optional<Certificate>& clientCertificate)
{
    // The timestamp must be set before signing, since SignedText reads it back from the header.
    // The C locale keeps its text independent of the user's language settings; the time is local
    // time.
    header.SetTimestamp(QLocale::c().toString(QDateTime::currentDateTime(), deployment::access::TimestampFormat));
    header.SetSignature(Sign(SignedText(header), clientCertificate));
}

const Certificate& Service1Call::ServerCertificate()
{
    // Read once and kept. If reading throws, nothing is stored and the next call tries again. The
    // returned reference is good only while this object lives.
    if (!m_serverCertificate) {
        AppLog::Log(tr("Reading the server certificate."));
        m_serverCertificate = m_configuration.ServerCertificate();
    }
    return *m_serverCertificate;
}

QByteArray Service1Call::Envelope(const QByteArray& content)
{
    const QByteArray envelope = CryptoService().EncryptEnvelope(content, ServerCertificate());
    // An empty result means the encryption failed; throwing here keeps an empty value from being
    // passed on as if it were encrypted.
    if (envelope.isEmpty())
        throw Error(tr("A value could not be encrypted for the server."));
    return envelope;
}

std::shared_ptr<Service1Record16> Service1Call::DeviceFlagRecord(const DeviceInformation& device)
{
    auto record = std::make_shared<Service1Record16>();
    // Without summary lines the text falls back to Device11; otherwise the lines are joined by
    // line breaks, with none after the last.
    record->SetValue161(true);
    record->SetValue162(device.SummaryLines().isEmpty() ? device.Device11()
                                                        : device.SummaryLines().join(QLatin1Char('\n')));
    return record;
}

std::shared_ptr<Service1Record04> Service1Call::ConfigurationRecord(const QString& text)
{
    auto record = std::make_shared<Service1Record04>();
    record->SetValue027(text);
    return record;
}

QCoro::Task<void> Service1Call::GreetAsync(QString deviceId)
{
    // The wait is inside the try, so a failure that arrives later is caught too. It is only
    // logged, and a caller can go on after a greeting that got no answer.
    try {
        AppLog::Log(tr("Greeting the signing service."));
        co_await m_wrapper->Service1Op10TaskAsync(deviceId);
        AppLog::Log(tr("The signing service answered the greeting."));
    } catch (const std::exception& error) {
        AppLog::Log(tr("The signing service did not answer the greeting: %1").arg(ErrorText(error)));
    }
}

std::shared_ptr<Service1Record05> Service1Call::AddressRecord() const
{
    auto record = std::make_shared<Service1Record05>();
    // The numbering has a gap: the third address goes to Value032, not to the number after
    // Value029.
    record->SetValue028(Entry().Option(sc::AddressA));
    record->SetValue029(Entry().Option(sc::AddressB));
    record->SetValue032(Entry().Option(sc::AddressC));
    return record;
}

} // namespace penmark
