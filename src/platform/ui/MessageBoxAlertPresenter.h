#pragma once

#include "platform/ui/IAlertPresenter.h"

namespace penmark::ui {

// The application's alert presenter: a window-modal message box over the
// page's window, with the alert's title as window title and the message as
// plain text. The event loop keeps running while it is open.
class MessageBoxAlertPresenter : public IAlertPresenter
{
public:
    QCoro::Task<bool> ShowAlertAsync(QWidget* page, AlertRequest request) override;
};

} // namespace penmark::ui
