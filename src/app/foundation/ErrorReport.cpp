/*
 * Builds the texts of a failure alert and, once the user accepts, passes the report to the share
 * sheet. ShowReportAsync is a plain function that prepares both texts at once and then starts the
 * coroutine showAsync, which owns everything it needs while the alert is open. Failures on either
 * side end in the log.
 */
#include "app/foundation/ErrorReport.h"

#include "app/foundation/AppLog.h"
#include "platform/core/Error.h"

namespace penmark {

namespace {
const QString ReportLine = QStringLiteral("Context of the failure:");
const QString MoreInReport = QStringLiteral(" (more in the report)");
const QString DetailSeparator = QStringLiteral("\n\n");
const QString OfferTitle = QStringLiteral("Something went wrong - share a report?");
const QString PlainTitle = QStringLiteral("Something went wrong");
const QString AcceptButton = QStringLiteral("Share Report");
const QString CancelButton = QStringLiteral("Close");
const QString ShareTitle = QStringLiteral("Error report");
const QString ReportFailed = QStringLiteral("Could not show the error report:");

void logFailure(const std::exception& failure)
{
    AppLog::Failure(ReportFailed, failure);
}
} // namespace

QString ErrorReport::ReportText(const QString& message)
{
    return message + u'\n' + ReportLine + u'\n' + AppLog::Tag();
}

QString ErrorReport::AlertText(const QString& message, const std::optional<QString>& errorMessage,
                               const std::optional<QString>& detail)
{
    QString text = message;
    // The hint appears only when there is an error but no detail. Message "A" with error "B" gives
    // "A (more in the report)", a blank line, then "B"; with detail "D" it gives "A", "D" and "B",
    // parted by blank lines.
    if (!detail && errorMessage)
        text += MoreInReport;
    if (detail)
        text += DetailSeparator + *detail;
    if (errorMessage)
        text += DetailSeparator + *errorMessage;
    return text;
}

QCoro::Task<void> ErrorReport::ShowReportAsync(Alert alert, const QString& message, const std::exception* error,
                                               const std::optional<QString>& detail, bool offer,
                                               ShareChooser chooser)
{
    // Texts are made before the first suspension: `error` need not outlive the call.
    QString alertText;
    QString reportText;
    try {
        alertText = AlertText(message, error ? std::optional<QString>(ErrorText(*error)) : std::nullopt, detail);
        reportText = ReportText(message);
    } catch (const std::exception& failure) {
        logFailure(failure);
        // An already finished task, so the caller can still await the result after the failure was
        // logged.
        return [] () -> QCoro::Task<void> { co_return; }();
    }
    return showAsync(std::move(alert), std::move(alertText), std::move(reportText), offer, std::move(chooser));
}

// Parameters are taken by value because the coroutine frame must keep them alive across the
// co_await; references could dangle once the caller returns.
QCoro::Task<void> ErrorReport::showAsync(Alert alert, QString alertText, QString reportText, bool offer,
                                         ShareChooser chooser)
{
    try {
        const bool accepted = co_await alert(offer ? OfferTitle : PlainTitle, alertText, AcceptButton, CancelButton);
        if (accepted)
            ShareSheet::ShareText(ShareTitle, reportText, chooser);
    } catch (const std::exception& failure) {
        logFailure(failure);
    }
}

} // namespace penmark
