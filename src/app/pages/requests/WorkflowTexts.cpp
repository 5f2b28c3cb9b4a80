/*
 * Holds the English wording that request processing shows and logs. Nearly all of it is constant
 * text; the one exception is a function that builds its sentence from a count, because the grammar
 * changes with the number. Nothing here changes after start-up, so the texts can be read in any
 * order from then on. A static object in another source file must not read the constants while it
 * is being constructed, since C++ does not fix the initialisation order between source files.
 */
#include "app/pages/requests/WorkflowTexts.h"

namespace penmark {

const QString WorkflowTexts::CommonTitle = QStringLiteral("Signing request");
const QString WorkflowTexts::CommonButton = QStringLiteral("OK");
const QString WorkflowTexts::SessionRequiredMessage =
    QStringLiteral("Please sign in first: this request needs a signed-in account.");
const QString WorkflowTexts::NotAvailableMessage =
    QStringLiteral("This list is not available with the current settings.");

const QString WorkflowTexts::UnreadableTitle = QStringLiteral("The link could not be read");
const QString WorkflowTexts::MissingKindTitle = QStringLiteral("The request does not say what to do.");
const QString WorkflowTexts::MissingDataTitle = QStringLiteral("The signing request carries no data.");
const QString WorkflowTexts::MissingAddressTitle = QStringLiteral("The request names no server to answer to.");
const QString WorkflowTexts::SigningTitle = QStringLiteral("Signing could not start");
const QString WorkflowTexts::SigningFailedMessage =
    QStringLiteral("The signing job could not be fetched. Please try again later.");
const QString WorkflowTexts::LocalSigningTitle = QStringLiteral("The stored request could not be opened");
const QString WorkflowTexts::ListTitle = QStringLiteral("The list could not be opened");
const QString WorkflowTexts::UnknownKindTitle = QStringLiteral("This kind of request is not recognised.");
// The two adjacent literals are joined at compile time, so the blank before the first closing
// quote is what separates "which" from "application".
const QString WorkflowTexts::UnknownKindMessage =
    QStringLiteral("This version of Penmark does not know what the link asks for. Ask whoever sent it which "
                   "application it is meant for.");
const QString WorkflowTexts::FinalTitle = QStringLiteral("The request could not be processed");
const QString WorkflowTexts::ResendAdvice =
    QStringLiteral("The link may be cut short or damaged. Ask whoever sent it to send it again.");
const QString WorkflowTexts::MoreRefusedTitle = QStringLiteral("More links could not be used");

// Only a count of exactly 1 takes the singular sentence. A count of 0 would give "0 more links
// arrived", so a caller with nothing to report has to skip the call itself.
QString WorkflowTexts::MoreRefusedMessage(qint64 count)
{
    if (count == 1)
        return QStringLiteral("While the previous message was open, 1 more link arrived that could not be used (it "
                              "could not be read or was incomplete). It was not processed.");
    // The count replaces %1 in plain decimal form: 3 gives "3 more links arrived that could not be
    // used".
    return QStringLiteral("While the previous message was open, %1 more links arrived that could not be used (they "
                          "could not be read or were incomplete). None of them was processed.")
        .arg(count);
}

const QString WorkflowTexts::MoreRefusedAdvice =
    QStringLiteral("Links can be cut short or damaged on their way. Ask whoever sent them to send them again.");
const QString WorkflowTexts::RetryAdvice =
    QStringLiteral("Please open the link again later. If it keeps failing, tell whoever sent it what this "
                   "message says.");

// The trailing blank separates the prefix from the answer: with the answer "expired" and
// RefusalClosing the line reads "The server refused the request: expired."
const QString WorkflowTexts::RefusalPrefix = QStringLiteral("The server refused the request: ");
const QString WorkflowTexts::RefusalClosing = QStringLiteral(".");

const QString WorkflowTexts::NoJobMessage = QStringLiteral("The server sent no signing job.");
const QString WorkflowTexts::NoItemMessage = QStringLiteral("The signing job has nothing to sign.");
const QString WorkflowTexts::NotVerifiedMessage =
    QStringLiteral("The document could not be checked, so it is not shown for signing.");
const QString WorkflowTexts::VerifyNoticeTitle = QStringLiteral("Document check");
const QString WorkflowTexts::VerifyNoticeMessage =
    QStringLiteral("The document was checked against the fingerprint the server sent with it.");
// Kept apart from CommonButton although both read the same, so changing one label leaves the other
// alone.
const QString WorkflowTexts::VerifyNoticeButton = QStringLiteral("OK");
const QString WorkflowTexts::SigningStartFailedTitle = QStringLiteral("The signing page could not be opened");

} // namespace penmark
