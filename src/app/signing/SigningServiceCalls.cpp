/*
 * Gives the signing code one place to reach the submitting service and the request endpoint, along
 * with the status texts that go with them. The two calls treat failure differently: submitting
 * lets errors through to the awaiting caller, while reporting an outcome logs them and completes
 * normally.
 */
#include "app/signing/SigningServiceCalls.h"

#include "app/foundation/AppLog.h"
#include "app/services/HeaderHttpClient.h"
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
    // Not a coroutine itself: the arguments are moved on and the access object's own task is
    // returned.
    return AppState::Access()->SubmitDocumentAsync(std::move(image), std::move(data), std::move(job),
                                                   std::move(itemId));
}

// The strings are taken by value so that the coroutine owns them while it is suspended.
QCoro::Task<void> SigningServiceCalls::ReportOutcomeAsync(QString requestId, qint32 code, QString status)
{
    const auto client = HeaderHttpClient::Current();
    if (!client) {
        AppLog::Log(QStringLiteral("Signing page: no request endpoint to tell the outcome."));
        co_return;
    }
    try {
        const QString answer = co_await client->Request10Async(requestId, code, status);
        if (!answer.isEmpty())
            AppLog::Log(QStringLiteral("Signing page: the request endpoint answered the outcome with: ") + answer);
    } catch (const std::exception& error) {
        // The exception ends here, so a caller awaiting the report carries on with its next step
        // even when the endpoint could not be reached.
        AppLog::Failure(QStringLiteral("Signing page: the request endpoint was not told the outcome:"), error);
    }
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
