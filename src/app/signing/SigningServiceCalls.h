#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace penmark {

class Service1Record17;
class Service1Record45;

// The two calls of the signing pages' submit flow that leave the device.
class SigningServiceCalls
{
public:
    // Submits one item through the shared service access; the service's
    // answer (its Document the signed document, none without).
    static QCoro::Task<std::shared_ptr<Service1Record45>> SubmitDocumentAsync(std::optional<QByteArray> image,
                                                                             std::optional<QByteArray> data,
                                                                             std::shared_ptr<Service1Record17> job,
                                                                             QString itemId);

    // Tells the request endpoint the outcome of the request `requestId`
    // (code 0 signed, 7 submitted without signature) with a status text.
    // Skipped when no request-endpoint client exists. Never fails: the item
    // is already stored or submitted, so a failing notice is only logged.
    static QCoro::Task<void> ReportOutcomeAsync(QString requestId, qint32 code, QString status);

    // The status texts of the outcome notice.
    static QString SignedStatus();
    static QString UnsignedStatus();
    // The submit mode that marks one submission as made without signature.
    static QString UnsignedSubmitMode();
};

} // namespace penmark
