#pragma once

#include <QString>

namespace penmark {

// The fixed texts the root page's request processing shows and logs: alert
// titles and messages of each kind of request and of the signing start.
struct WorkflowTexts
{
    // Alerts with one button: the common title and button.
    static const QString CommonTitle;
    static const QString CommonButton;
    static const QString SessionRequiredMessage;
    static const QString NotAvailableMessage;

    // Titles of the failure alerts, one per situation.
    static const QString UnreadableTitle;
    static const QString MissingKindTitle;
    static const QString MissingDataTitle;
    static const QString MissingAddressTitle;
    static const QString SigningTitle;
    static const QString SigningFailedMessage;
    static const QString LocalSigningTitle;
    static const QString ListTitle;
    static const QString UnknownKindTitle;
    static const QString UnknownKindMessage;
    static const QString FinalTitle;
    // Beneath a request that cannot be used: what the person can do.
    static const QString ResendAdvice;
    // After the alert of a link that could not be used: how many more
    // could not be used while it was open.
    static const QString MoreRefusedTitle;
    static QString MoreRefusedMessage(qint64 count);
    static const QString MoreRefusedAdvice;
    // Beneath a failure of the run itself.
    static const QString RetryAdvice;

    // The endpoint's refusal: prefix, its answer, closing text.
    static const QString RefusalPrefix;
    static const QString RefusalClosing;

    // The signing start.
    static const QString NoJobMessage;
    static const QString NoItemMessage;
    static const QString NotVerifiedMessage;
    static const QString VerifyNoticeTitle;
    static const QString VerifyNoticeMessage;
    static const QString VerifyNoticeButton;
    static const QString SigningStartFailedTitle;
};

} // namespace penmark
