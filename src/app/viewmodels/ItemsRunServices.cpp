/*
 * Forwards the run's two service operations to SharedServices::Access(), fetched anew on each
 * call, and turns a thrown SubmissionRefused into an ordinary answer whose Value216 is false.
 */
#include "app/viewmodels/ItemsRunServices.h"

#include "app/services/ServiceAccess.h"
#include "app/services/SharedServices.h"
#include "app/services/SubmissionRefused.h"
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
    // A refusal is the service's answer, not a failed call: the run reads it
    // from the answer's flag.
    QCoro::Task<std::shared_ptr<Service1Record45>> SubmitDocumentsAsync(StoredRequest record) override
    {
        std::shared_ptr<Service1Record45> answer;
        // Only a refusal is turned into an answer; other exceptions pass on to the awaiting
        // caller.
        try {
            answer = co_await SharedServices::Access()->SubmitDocumentsAsync(std::move(record), std::nullopt);
        } catch (const SubmissionRefused& refused) {
            answer = refused.Result() ? refused.Result() : std::make_shared<Service1Record45>();
            // Set for an answer carried by the refusal as well as for the blank one made when it
            // carries none.
            answer->SetValue216(false);
        }
        co_return answer;
    }
};

} // namespace

std::shared_ptr<ItemsRunServices> ItemsRunServices::Shared()
{
    // Made on the first call and shared by later ones; it holds no state.
    static const auto shared = std::make_shared<SharedServiceAccess>();
    return shared;
}

} // namespace penmark
