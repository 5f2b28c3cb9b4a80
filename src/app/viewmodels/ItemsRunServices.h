#pragma once

#include "app/foundation/RequestDefinition.h"
#include "app/models/StoredRequest.h"

#include <QCoroTask>

#include <memory>

namespace penmark {

class Service1Record45;
class Service1Record47;

// The service operations the items list's processing run calls for each
// stored request. By default they go through the application's shared
// service access; tests and benchmarks give their own.
class ItemsRunServices
{
public:
    virtual ~ItemsRunServices() = default;

    // The job operation for a restored request: the service's job result,
    // which carries the document key enveloped for the client certificate.
    virtual QCoro::Task<std::shared_ptr<Service1Record47>> UploadJobAsync(RequestDefinition definition) = 0;
    // Submits the stored request's prepared documents; the document key is
    // recovered from the job result stored in its Extra, and nothing is sent
    // without one. The result's Value216 says whether the service accepted:
    // a refusal is an answer with Value216 false, never a failure.
    virtual QCoro::Task<std::shared_ptr<Service1Record45>> SubmitDocumentsAsync(StoredRequest record) = 0;

    // The operations of SharedServices::Access().
    static std::shared_ptr<ItemsRunServices> Shared();
};

} // namespace penmark
