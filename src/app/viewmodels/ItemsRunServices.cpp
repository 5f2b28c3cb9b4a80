#include "app/viewmodels/ItemsRunServices.h"

#include "app/services/ServiceAccess.h"
#include "app/services/SharedServices.h"
#include "service_client/contracts/Service1Record45.h"
#include "service_client/contracts/Service1Record47.h"

namespace penmark {

namespace {

class SharedServiceAccess final : public ItemsRunServices
{
public:
    QCoro::Task<std::shared_ptr<Service1Record47>> UploadJobAsync(RequestDefinition definition) override
    {
        return SharedServices::Access()->Service1OperationAAsync(std::move(definition));
    }
    QCoro::Task<std::shared_ptr<Service1Record45>> SubmitDocumentsAsync(StoredRequest record) override
    {
        return SharedServices::Access()->SubmitDocumentsAsync(std::move(record), std::nullopt);
    }
};

} // namespace

std::shared_ptr<ItemsRunServices> ItemsRunServices::Shared()
{
    static const auto shared = std::make_shared<SharedServiceAccess>();
    return shared;
}

} // namespace penmark
