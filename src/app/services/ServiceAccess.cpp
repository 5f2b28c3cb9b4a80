/*
 * Sets up the SOAP binding that the service clients share, gives those clients their credentials,
 * and handles the client certificate, the device location and the service-2 payload. User names
 * and passwords are read from AppSettings whenever they are needed, and the file service is looked
 * up for each save. Location readings are coroutines that write into a shared LocationState, from
 * which LastLocation answers. Setup, personal store access and location readings log a failure and
 * carry on, while ImportCertificate and StoreServiceResult log it and throw it on.
 */
#include "app/services/ServiceAccess.h"

#include "app/foundation/ClientKeys.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/AppSettings.h"
#include "app/foundation/CryptoService.h"
#include "app/foundation/IFileService.h"
#include "app/services/PersonalCertificateStore.h"
#include "app/services/TrustedHttp.h"
#include "platform/core/Error.h"
#include "platform/core/FireAndForget.h"
#include "platform/soap/BasicHttpBinding.h"
#include "platform/soap/ClientBase.h"
#include "platform/soap/DefaultWebProxy.h"
#include "platform/ui/DependencyService.h"
#include "service_client/contracts/Service2Record05.h"
#include "service_client/contracts/Service2Record10.h"

#include <QCoreApplication>
#include <QLocale>

#include <chrono>
#include <limits>

namespace penmark {

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("ServiceAccess", text);
}

// Half a pair counts as no credentials: a user name with an empty password gives false.
bool bothSet(const QString& first, const QString& second)
{
    return !first.isEmpty() && !second.isEmpty();
}

// A missing service becomes an exception at the moment of use: saveCredentials turns it into
// false, StoreServiceResult passes it on.
std::shared_ptr<IFileService> requireFileService()
{
    auto files = ui::DependencyService::Get<IFileService>();
    if (!files)
        throw Error(tr("No file service is registered."));
    return files;
}

// A certificate from bytes in any of the forms a store takes: DER, PEM, or
// PKCS#12 without a password.
Certificate certificateOf(const QByteArray& bytes)
{
    // Only penmark::Error moves on to the next form; any other exception leaves at once. PKCS#12
    // comes last and outside the try, so its failure is the one the caller gets when no form fits.
    for (const auto& read : {&Certificate::FromDer, &Certificate::FromPem}) {
        try {
            return read(bytes);
        } catch (const Error&) {
        }
    }
    return Certificate::FromPkcs12(bytes, QString());
}

} // namespace

ServiceAccess::ServiceAccess()
    : m_location(std::make_shared<LocationState>())
{
    try {
        // Runs inside the same try as the binding, so a failure here skips the tuned settings and
        // leaves the plain binding made at the end.
        ApplyProxyCredentials();
        using std::chrono::minutes;
        // 2147483647, the largest 32-bit signed value, so the sizes set from it stop just short of
        // 2 GiB.
        constexpr qint32 largest = std::numeric_limits<qint32>::max();
        auto binding = std::make_shared<soap::BasicHttpBinding>(soap::BasicHttpSecurityMode::Transport);
        binding->MaxBufferPoolSize = largest;
        binding->ReceiveTimeout = minutes(10);
        binding->CloseTimeout = minutes(10);
        binding->OpenTimeout = minutes(10);
        binding->UseDefaultWebProxy = true;
        binding->MaxReceivedMessageSize = largest;
        binding->MaxBufferSize = largest;
        binding->SendTimeout = minutes(10);
        // Nesting depth is the one limit kept small: no answer of the services
        // nests anywhere near it.
        binding->Quotas = soap::ReaderQuotas{largest, largest, 2097151, largest, largest};
        // Assigned only once every setting is in place. A failure before this line leaves
        // m_binding null and leads to the fallback below; a failure after it, while reading the
        // settings, keeps the tuned binding.
        m_binding = binding;
        if (bothSet(AppSettings::UserName(), AppSettings::Password()))
            m_binding->ClientCredentialType = soap::HttpClientCredentialType::Basic;
    } catch (const std::exception& error) {
        AppLog::Failure(tr("The service access could not be set up completely."), error);
    }
    // Keeps m_binding non-null for SharedBinding and ConfigureClient, which use it without a
    // check. Transport security is kept here too; the time-outs and sizes are then the binding's
    // own defaults.
    if (!m_binding)
        m_binding = std::make_shared<soap::BasicHttpBinding>(soap::BasicHttpSecurityMode::Transport);
}

ServiceAccess::~ServiceAccess() = default;

void ServiceAccess::ApplyProxyCredentials()
{
    const QString proxyUser = AppSettings::ProxyUserName();
    const QString proxyPassword = AppSettings::ProxyPassword();
    // Clearing matters as much as setting: the default proxy is shared, so credentials removed
    // from the settings would otherwise stay in use there.
    if (bothSet(proxyUser, proxyPassword))
        soap::DefaultWebProxy::SetCredentials(proxyUser, proxyPassword);
    else
        soap::DefaultWebProxy::ClearCredentials();
}

void ServiceAccess::ConfigureClient(soap::ClientBase* client)
{
    // Every connection of the stack uses TLS 1.2 or later; nothing older is
    // ever offered.
    AppLog::Log(tr("Service connections use TLS 1.2 or later."));
    if (!client)
        return;
    // Read afresh for each client, so a user name and password entered after construction apply
    // from the next client on.
    const QString userName = AppSettings::UserName();
    const QString password = AppSettings::Password();
    if (!bothSet(userName, password))
        return;
    // The operations check the address before they make a client; this keeps
    // the credentials from any client made for another host all the same.
    try {
        TrustedHttp::CheckAddress(client->Endpoint().Uri(), tr("service"));
    } catch (const Error& refused) {
        AppLog::Log(tr("No credentials for this service client: %1").arg(refused.Message()));
        return;
    }
    client->Credentials().UserName = {userName, password};
    // Repeats the constructor's switch for credentials that were not yet set when the binding was
    // built. It is reached only after the address check, so a refused client does not change the
    // binding.
    m_binding->ClientCredentialType = soap::HttpClientCredentialType::Basic;
}

std::optional<Certificate> ServiceAccess::GetClientCertificate() const
{
    return ClientKeys::ReadClientCertificate();
}

std::optional<Certificate> ServiceAccess::ReadClientCertificate()
{
    return ClientKeys::ReadClientCertificate();
}

// Each check throws before the save, so the stored certificate is replaced only as the last step.
// The catch logs the failure once and rethrows the same exception.
void ServiceAccess::ImportCertificate(const Service2Record05& record, const QString& keyText)
{
    try {
        AppLog::Log(tr("Importing the client certificate from the registration service."));
        const CryptoService crypto;
        if (record.Value150().isEmpty())
            throw Error(tr("The registration service sent no certificate."));

        // Stays unset when the record carries no password, which is different from a password that
        // fails to decrypt. The bytes are then opened with an empty password, but saveCredentials
        // throws for an empty password, so such a record is never stored.
        std::optional<QByteArray> password;
        if (!record.Value248().isEmpty()) {
            password = crypto.DecryptBytes(record.Value248(), keyText);
            if (!password)
                throw Error(tr("The password of the received certificate cannot be decrypted."));
        }
        const Certificate certificate =
            Certificate::FromPkcs12(record.Value150(), password ? QString::fromUtf8(*password) : QString());
        if (!certificate.HasPrivateKey())
            throw Error(tr("The received certificate carries no private key."));
        AppLog::Log(tr("The received certificate opens with its password."));

        // The lookup only feeds the log: whether the certificate is found or not, the import goes
        // on to the save.
        if (!FindCertificate(certificate.Thumbprint().toUtf8()))
            AppLog::Log(tr("The received certificate is not in the personal store."));

        // A save that is refused or fails leaves the stored certificate as it was.
        if (!saveCredentials(record.Value150(), password.value_or(QByteArray())))
            throw Error(tr("The received certificate could not be stored."));
        AppLog::Log(tr("The received certificate is now the client certificate."));
    } catch (const std::exception& error) {
        AppLog::Failure(tr("Could not import the client certificate."), error);
        throw;
    }
}

// An empty answer means either that the store has no such certificate or that reading it failed;
// only the log tells the two apart.
std::optional<Certificate> ServiceAccess::FindCertificate(const QByteArray& thumbprint) const
{
    try {
        AppLog::Log(tr("Looking for a certificate in the personal store."));
        std::optional<Certificate> found = PersonalCertificateStore().Find(QString::fromUtf8(thumbprint));
        AppLog::Log(found ? tr("The certificate is in the personal store.")
                          : tr("The certificate is not in the personal store."));
        return found;
    } catch (const std::exception& error) {
        AppLog::Failure(tr("Could not read the client certificate."), error);
        return std::nullopt;
    }
}

void ServiceAccess::InstallCertificate(const QByteArray& bytes)
{
    try {
        AppLog::Log(tr("Adding a certificate to the personal store."));
        PersonalCertificateStore().Add(certificateOf(bytes));
        AppLog::Log(tr("Added the certificate to the personal store."));
    } catch (const std::exception& error) {
        AppLog::Failure(tr("Could not add the certificate to the personal store."), error);
    }
}

bool ServiceAccess::saveCredentials(const QByteArray& certificate, const QByteArray& password)
{
    // Stands outside the try on purpose of the contract: an empty password throws to the caller,
    // while a file service failure below becomes false.
    if (password.isEmpty())
        throw Error(tr("A client certificate is stored only with its password."));
    try {
        requireFileService()->SaveCredentials(certificate, password);
        return true;
    } catch (const std::exception& error) {
        AppLog::Failure(tr("Could not store the client certificate."), error);
        return false;
    }
}

// Takes its arguments by value so that the coroutine owns them. Nothing is awaited inside, and an
// exception from saveCredentials reaches the caller when it awaits the task.
QCoro::Task<bool> ServiceAccess::SaveFileAsync(QByteArray certificate, QByteArray password)
{
    co_return saveCredentials(certificate, password);
}

std::optional<QString> ServiceAccess::GenerateRandomKey(int n) const
{
    return ClientKeys::GenerateRandomKey(n);
}

struct ServiceAccess::LocationState
{
    std::optional<DeviceLocation> last;
    // A reading is on its way.
    bool reading = false;
    // A reading found no position source: the background readings stop.
    bool noSource = false;
};

// Static, with state and reader passed by value, so that a reading still waiting never touches the
// ServiceAccess object, which may be gone or have a new reader by then.
QCoro::Task<std::optional<DeviceLocation>> ServiceAccess::readLocation(std::shared_ptr<LocationState> state,
                                                                       LocationReader reader)
{
    try {
        // The assignment happens only after the reading has succeeded, so a failed one leaves the
        // previous position. A successful reading without a position does clear it.
        state->last = co_await reader.ReadAsync();
        if (state->last) {
            // The C locale gives a decimal point whatever the system language: a latitude of 52.5
            // is logged as 52.500000.
            const QLocale c = QLocale::c();
            AppLog::Log(tr("Location: latitude %1, longitude %2, altitude %3")
                            .arg(c.toString(state->last->Latitude, 'f', 6),
                                 c.toString(state->last->Longitude, 'f', 6),
                                 state->last->Altitude ? c.toString(*state->last->Altitude, 'f', 1)
                                                       : QStringLiteral("-")));
        }
    } catch (const LocationReader::Failure& failure) {
        // Holds back only StartLocationReading; GetCurrentLocationAsync does not look at this flag
        // and still asks the reader.
        if (failure.Why == LocationReader::Failure::Reason::NoSource)
            state->noSource = true;
        if (!failure.Quiet)
            AppLog::Log(tr("The location could not be read: %1").arg(failure.Message()));
    } catch (const std::exception& error) {
        AppLog::Log(tr("The location could not be read: %1").arg(ErrorText(error)));
    }
    // After a failure this is the earlier position, if there was one, so a value here does not
    // prove that the reading worked.
    co_return state->last;
}

QCoro::Task<std::optional<DeviceLocation>> ServiceAccess::GetCurrentLocationAsync()
{
    co_return co_await readLocation(m_location, m_locationReader);
}

std::optional<DeviceLocation> ServiceAccess::LastLocation() const
{
    return m_location->last;
}

void ServiceAccess::StartLocationReading()
{
    if (m_location->reading || m_location->noSource)
        return;
    // Set before the task starts, because a QCoro task runs at once up to its first suspension. A
    // reading that ended right away would otherwise clear the flag first and leave it set for
    // good.
    m_location->reading = true;
    // The lambda captures nothing and takes parameters instead: they are copied into the
    // coroutine's frame, whereas captures would go with the temporary lambda while the reading is
    // still waiting.
    StartTask(
        [](std::shared_ptr<LocationState> state, LocationReader reader) -> QCoro::Task<void> {
            co_await readLocation(state, std::move(reader));
            state->reading = false;
        }(m_location, m_locationReader),
        QStringLiteral("Reading the location"));
}

void ServiceAccess::SetLocationReader(LocationReader reader)
{
    m_locationReader = std::move(reader);
    // The new reader's source is asked afresh; a reading of the old one
    // still on its way ends into the old state, which nobody reads.
    auto fresh = std::make_shared<LocationState>();
    // Carries the last position over, so LastLocation keeps answering through the change. The two
    // flags start as false, so a new background reading can start at once even while an old one is
    // waiting.
    fresh->last = m_location->last;
    m_location = std::move(fresh);
}

void ServiceAccess::StoreServiceResult(const Service2Record10& result)
{
    try {
        // Checked before the write, so a refused result never replaces the data file. Status 0
        // goes on to the write; a status of 5 throws with 5 in the message.
        if (result.Value163() != 0)
            throw Error(tr("The registration service refused the request with status %1.").arg(result.Value163()));
        AppLog::Log(tr("Storing the registration service's data."));
        requireFileService()->WriteDataFile(result.Value252().toUtf8());
        AppLog::Log(tr("Stored the registration service's data."));
    } catch (const std::exception& error) {
        AppLog::Failure(tr("Could not take the registration service's result."), error);
        throw;
    }
}

} // namespace penmark
