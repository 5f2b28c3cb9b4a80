#include "app/signing/SigningServiceCalls.h"

#include "app/foundation/AppLog.h"
#include "app/services/ServiceAccess.h"
#include "app/state/AppState.h"
#include "deployment/RequestEndpointTexts.h"
#include "service_client/contracts/Service1Record45.h"

namespace penmark {

QCoro::Task<std::shared_ptr<Service1Record45>> SigningServiceCalls::SubmitDocumentAsync(std::optional<QByteArray> image,
                                                                                         std::optional<QByteArray> data,
                                                                                         std::shared_ptr<Service1Record17> job,
                                                                                         QString itemId)
{
    return AppState::Access()->SubmitDocumentAsync(std::move(image), std::move(data), std::move(job),
                                                   std::move(itemId));
}

// Until the request-endpoint client is in place, the notice is skipped as
// when no client exists.
QCoro::Task<void> SigningServiceCalls::ReportOutcomeAsync(QString, qint32, QString)
{
    co_return;
}

QString SigningServiceCalls::SignedStatus()
{
    return deployment::endpoint::SuccessAnswer;
}

QString SigningServiceCalls::UnsignedStatus()
{
    return deployment::endpoint::UnsignedStatus;
}

QString SigningServiceCalls::UnsignedSubmitMode()
{
    return deployment::endpoint::UnsignedValue;
}

} // namespace penmark
