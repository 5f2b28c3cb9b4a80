#pragma once

#include "app/foundation/ShareSheet.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace penmark {

// Shows a failure to the user and offers to share a report of it.
class ErrorReport
{
public:
    // The page's two-button alert: title, message, accept and cancel button;
    // the task yields true when the user accepted.
    using Alert = std::function<QCoro::Task<bool>(const QString& title, const QString& message,
                                                  const QString& accept, const QString& cancel)>;

    // Shows `message` (with the detail and the error's message) in a
    // two-button alert whose title depends on `offer`; when the user accepts,
    // the report (message and the logger's current tag) goes to the share
    // sheet. Never throws: failures are logged.
    static QCoro::Task<void> ShowReportAsync(Alert alert, const QString& message, const std::exception* error,
                                             const std::optional<QString>& detail, bool offer,
                                             ShareChooser chooser = {});

    // The shared text: the message, a fixed line and the logger's tag.
    static QString ReportText(const QString& message);
    // The alert's text.
    static QString AlertText(const QString& message, const std::optional<QString>& errorMessage,
                             const std::optional<QString>& detail);

private:
    static QCoro::Task<void> showAsync(Alert alert, QString alertText, QString reportText, bool offer,
                                       ShareChooser chooser);
};

} // namespace penmark
