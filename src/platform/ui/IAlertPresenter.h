#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

namespace penmark::ui {

// One alert as a page asks for it. Every text is shown as plain text.
struct AlertRequest
{
    QString Title;
    QString Message;
    // The accepting button's caption; absent for a one-button alert.
    std::optional<QString> Accept;
    // The caption of the dismissing button (the only button of a one-button alert).
    QString Cancel;
    // A long text shown below the message in a scrollable, read-only,
    // selectable area (for example log files); empty for none.
    QString Details;
};

// Shows alerts for pages: a message box in the application, a scripted
// recorder in tests. The application holds one (Application::SetAlertPresenter).
class IAlertPresenter
{
public:
    virtual ~IAlertPresenter() = default;

    // Shows `request` for `page` (may be null) and completes when the user
    // has dismissed it: true when the accepting button was chosen, false for
    // the cancel button or any other way of closing the alert.
    virtual QCoro::Task<bool> ShowAlertAsync(QWidget* page, AlertRequest request) = 0;
};

} // namespace penmark::ui
