#include "platform/ui/MessageBoxAlertPresenter.h"

#include "platform/ui/Completion.h"

#include <QMessageBox>
#include <QPushButton>

namespace penmark::ui {

QCoro::Task<bool> MessageBoxAlertPresenter::ShowAlertAsync(QWidget* page, AlertRequest request)
{
    auto* box = new QMessageBox(page ? page->window() : nullptr);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(request.Title);
    box->setText(request.Message);
    box->setIcon(QMessageBox::NoIcon);
    QPushButton* accept = nullptr;
    if (request.Accept)
        accept = box->addButton(*request.Accept, QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(request.Cancel, QMessageBox::RejectRole);
    box->setEscapeButton(cancel);
    box->setDefaultButton(accept ? accept : cancel);
    box->setWindowModality(page ? Qt::WindowModal : Qt::ApplicationModal);

    Completion<bool> answer;
    QObject::connect(box, &QMessageBox::finished, box, [box, accept, answer]() mutable {
        answer.SetResult(accept && box->clickedButton() == accept);
        box->deleteLater();
    });
    // The page's window may close under the alert: that counts as cancel.
    QObject::connect(box, &QObject::destroyed, [answer]() mutable { answer.SetResult(false); });
    box->open();
    co_return co_await answer;
}

} // namespace penmark::ui
