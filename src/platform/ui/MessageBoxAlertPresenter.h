#pragma once

#include "platform/ui/IAlertPresenter.h"

namespace penmark::ui {

// The application's alert presenter: a window-modal AlertDialog over the
// page's window, fitted to the screen, with the alert's title as window
// title. The event loop keeps running while it is open.
class MessageBoxAlertPresenter : public IAlertPresenter
{
public:
    QCoro::Task<bool> ShowAlertAsync(QWidget* page, AlertRequest request) override;
};

} // namespace penmark::ui
