#include "app/services/ServiceAccess.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/CryptoService.h"
#include "app/foundation/IFileService.h"
#include "platform/core/Error.h"
#include "platform/soap/BasicHttpBinding.h"
#include "platform/soap/ClientBase.h"
#include "platform/ui/DependencyService.h"
#include "service_client/contracts/Service1Record17.h"
#include "service_client/contracts/Service1Record22.h"
#include "service_client/contracts/Service1Record45.h"
#include "service_client/contracts/Service1Record47.h"
#include "service_client/contracts/Service2Record05.h"
#include "service_client/contracts/Service2Record10.h"

#include <QCoreApplication>

namespace penmark {

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("ServiceAccess", text);
}

Error notBuilt()
{
    return Error(tr("This service operation is not available yet."));
}

} // namespace

ServiceAccess::ServiceAccess()
    : m_binding(std::make_shared<soap::BasicHttpBinding>(soap::BasicHttpSecurityMode::Transport))
{
}

ServiceAccess::~ServiceAccess() = default;

void ServiceAccess::ConfigureClient(soap::ClientBase*) {}

std::optional<Certificate> ServiceAccess::GetClientCertificate() const
{
    try {
        const auto files = ui::DependencyService::Get<IFileService>();
        if (!files)
            throw Error(tr("No file service is registered."));
        const std::optional<QByteArray> data = files->ReadCertificate();
        if (!data || data->isEmpty())
            throw Error(tr("No client certificate is stored."));
        const std::optional<QString> password = files->ReadSecret();
        Certificate certificate = Certificate::FromPkcs12(*data, password.value_or(QString()));
        if (certificate.IsNull())
            throw Error(tr("The stored client certificate is empty."));
        return certificate;
    } catch (const std::exception& error) {
        AppLog::Failure(tr("Could not read the client certificate."), error);
        return std::nullopt;
    }
}

std::optional<Certificate> ServiceAccess::ReadClientCertificate()
{
    return ServiceAccess().GetClientCertificate();
}

void ServiceAccess::ImportCertificate(const Service2Record05&, const QString&)
{
    throw notBuilt();
}

std::optional<Certificate> ServiceAccess::FindCertificate(const QByteArray&) const
{
    return std::nullopt;
}

void ServiceAccess::InstallCertificate(const QByteArray&) {}

QCoro::Task<bool> ServiceAccess::SaveFileAsync(QByteArray, QByteArray)
{
    throw notBuilt();
    co_return false;
}

std::optional<QString> ServiceAccess::GenerateRandomKey(int n) const
{
    try {
        if (n < 0)
            throw Error(tr("A key length cannot be negative (%1).").arg(n));
        const QByteArray bytes = CryptoService::RandomBytes(n);
        if (bytes.size() != n)
            throw Error(tr("The random generator gave too few bytes."));
        QString key;
        key.reserve(n);
        for (char byte : bytes)
            key.append(QChar(char16_t(static_cast<unsigned char>(byte))));
        return key;
    } catch (const std::exception& error) {
        AppLog::Failure(tr("Could not make a random key."), error);
        return std::nullopt;
    }
}

QCoro::Task<std::optional<DeviceLocation>> ServiceAccess::GetCurrentLocationAsync()
{
    co_return m_lastLocation;
}

void ServiceAccess::SetLocationReader(LocationReader reader)
{
    m_locationReader = std::move(reader);
}

void ServiceAccess::StoreServiceResult(const Service2Record10&)
{
    throw notBuilt();
}

QCoro::Task<std::shared_ptr<Service1Record45>> ServiceAccess::SubmitDocumentAsync(std::optional<QByteArray>,
                                                                                  std::optional<QByteArray>,
                                                                                  std::shared_ptr<Service1Record17>,
                                                                                  QString)
{
    throw notBuilt();
    co_return {};
}

QCoro::Task<std::shared_ptr<Service1Record45>> ServiceAccess::SubmitDocumentsAsync(StoredRequest,
                                                                                   std::optional<QString>)
{
    throw notBuilt();
    co_return {};
}

QCoro::Task<std::shared_ptr<Service1Record47>> ServiceAccess::Service1OperationAAsync(RequestDefinition)
{
    throw notBuilt();
    co_return {};
}

QCoro::Task<std::pair<std::shared_ptr<Service1Record17>, QString>>
ServiceAccess::Service1OperationBAsync(RequestDefinition)
{
    throw notBuilt();
    co_return std::pair<std::shared_ptr<Service1Record17>, QString>();
}

QCoro::Task<std::shared_ptr<Service1Record22>> ServiceAccess::Service1OperationCAsync(RequestDefinition,
                                                                                     QByteArray)
{
    throw notBuilt();
    co_return {};
}

QCoro::Task<void> ServiceAccess::Service2OperationAAsync(RequestDefinition)
{
    throw notBuilt();
    co_return;
}

QCoro::Task<void> ServiceAccess::Service2OperationBAsync(RequestDefinition)
{
    throw notBuilt();
    co_return;
}

QCoro::Task<bool> ServiceAccess::Service2OperationCAsync(DeviceInformation, RequestHolder)
{
    throw notBuilt();
    co_return false;
}

void ServiceAccess::SetEndpointNotice(EndpointNotice notice)
{
    m_endpointNotice = std::move(notice);
}

} // namespace penmark
