#include "app/signing/SigningServiceCalls.h"

#include "app/foundation/AppLog.h"
#include "platform/core/Error.h"
#include "service_client/contracts/Service1Record45.h"

namespace penmark {

// Placeholders until the service access and the request-endpoint client land.
QCoro::Task<std::shared_ptr<Service1Record45>> SigningServiceCalls::SubmitDocumentAsync(std::optional<QByteArray>,
                                                                                         std::optional<QByteArray>,
                                                                                         std::shared_ptr<Service1Record17>,
                                                                                         QString)
{
    throw Error(QStringLiteral("Submitting documents is not available yet."));
    co_return std::shared_ptr<Service1Record45>();
}

QCoro::Task<void> SigningServiceCalls::ReportOutcomeAsync(QString, qint32, QString)
{
    co_return;
}

QString SigningServiceCalls::SignedStatus()
{
    return QStringLiteral("OK");
}

QString SigningServiceCalls::UnsignedStatus()
{
    return QStringLiteral("WithoutSignature");
}

QString SigningServiceCalls::UnsignedSubmitMode()
{
    return QStringLiteral("Unsigned");
}

} // namespace penmark
