#include "app/services/ServiceClientFactory.h"

#include "platform/core/Error.h"
#include "platform/soap/BasicHttpBinding.h"
#include "service_client/clients/Service1TaskWrapper.h"

#include <QCoreApplication>

namespace penmark {

ServiceClientFactory::ServiceClientFactory(const std::optional<QString>&)
{
    throw Error(QCoreApplication::translate("ServiceClientFactory", "The service client factory is not available yet."));
}

ServiceClientFactory::~ServiceClientFactory() = default;

Certificate ServiceClientFactory::GetClientCertificate() const
{
    throw Error(QCoreApplication::translate("ServiceClientFactory", "The service client factory is not available yet."));
}

QCoro::Task<std::shared_ptr<Service1Record14>> ServiceClientFactory::SendRequestAsync(const QString&, const QString&)
{
    throw Error(QCoreApplication::translate("ServiceClientFactory", "The service client factory is not available yet."));
    co_return {};
}

} // namespace penmark
