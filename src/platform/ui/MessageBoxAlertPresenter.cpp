/*
 * Shows an alert as a dialog and turns the way it closes into a bool: the dialog's signals set a
 * shared answer, and the coroutine waits on that answer once the dialog is open.
 */
#include "platform/ui/MessageBoxAlertPresenter.h"

#include "platform/ui/AlertDialog.h"
#include "platform/ui/Completion.h"

#include <QPointer>
#include <QPushButton>

namespace penmark::ui {

QCoro::Task<bool> MessageBoxAlertPresenter::ShowAlertAsync(QWidget* page, AlertRequest request)
{
    QWidget* parent = page ? page->window() : nullptr;
    auto* dialog = new AlertDialog(parent, request.Title, request.Message, request.Details);
    QPushButton* accept =
        request.Accept ? dialog->AddButton(*request.Accept, QDialogButtonBox::AcceptRole) : nullptr;
    dialog->AddButton(request.Cancel, QDialogButtonBox::RejectRole);
    dialog->setWindowModality(page ? Qt::WindowModal : Qt::ApplicationModal);

    Completion<bool> answer;
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, accept, answer]() mutable {
        // The null check matters when the request has no accept button: accept would then equal a
        // null ClickedButton, and closing the alert would count as a yes.
        answer.SetResult(accept && dialog->ClickedButton() == accept);
        dialog->deleteLater();
    });
    // The page's window may close under the alert: that counts as cancel.
    QObject::connect(dialog, &QObject::destroyed, [answer]() mutable { answer.SetResult(false); });
    dialog->open();
    co_return co_await answer;
}

} // namespace penmark::ui
