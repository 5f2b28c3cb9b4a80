#include "platform/ui/MessageBoxAlertPresenter.h"

#include "platform/ui/Completion.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace penmark::ui {

namespace {

// The width the message of an alert wraps at, where the window allows it.
constexpr int MessageWidth = 360;

// What the alert shows: the dialog and the button that accepts (null for a
// one-button alert). The caller opens the dialog.
struct Shown
{
    QDialog* dialog = nullptr;
    QAbstractButton* accept = nullptr;
    std::shared_ptr<QAbstractButton*> clicked = std::make_shared<QAbstractButton*>(nullptr);
};

Shown messageBox(QWidget* parent, const AlertRequest& request)
{
    auto* box = new QMessageBox(parent);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(request.Title);
    box->setIcon(QMessageBox::NoIcon);
    // The title goes in the box as well, in bold above the message: a
    // window's title bar may cut it short, or not be drawn at all.
    if (request.Title.isEmpty()) {
        box->setText(request.Message);
    } else {
        box->setText(request.Title);
        // A message that only repeats the title is not shown twice.
        if (request.Message != request.Title)
            box->setInformativeText(request.Message);
        if (auto* title = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            QFont bold = title->font();
            bold.setBold(true);
            title->setFont(bold);
        }
        if (auto* message = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            message->setTextFormat(Qt::PlainText);
            // Wide enough to read a few lines at a time, never wider than the window.
            const int window = parent ? parent->width() : MessageWidth + 80;
            message->setMinimumWidth(std::clamp(window - 80, 160, MessageWidth));
        }
    }
    Shown shown{box};
    if (request.Accept)
        shown.accept = box->addButton(*request.Accept, QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(request.Cancel, QMessageBox::RejectRole);
    box->setEscapeButton(cancel);
    box->setDefaultButton(shown.accept ? qobject_cast<QPushButton*>(shown.accept) : cancel);
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [clicked = shown.clicked](QAbstractButton* button) { *clicked = button; });
    return shown;
}

// A resizable dialog with the message above the details, which the user can
// scroll, select and copy but not change.
Shown detailsDialog(QWidget* parent, const AlertRequest& request)
{
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(request.Title);
    auto* layout = new QVBoxLayout(dialog);

    if (!request.Title.isEmpty()) {
        auto* title = new QLabel(dialog);
        title->setObjectName(QStringLiteral("AlertTitle"));
        title->setTextFormat(Qt::PlainText);
        title->setWordWrap(true);
        title->setText(request.Title);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        layout->addWidget(title);
    }

    auto* message = new QLabel(dialog);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setText(request.Message);
    layout->addWidget(message);

    auto* details = new QPlainTextEdit(dialog);
    details->setObjectName(QStringLiteral("AlertDetails"));
    details->setReadOnly(true);
    details->setLineWrapMode(QPlainTextEdit::NoWrap);
    details->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    details->setPlainText(request.Details);
    details->setMinimumSize(560, 360);
    layout->addWidget(details, 1);

    auto* buttons = new QDialogButtonBox(dialog);
    Shown shown{dialog};
    if (request.Accept)
        shown.accept = buttons->addButton(*request.Accept, QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(request.Cancel, QDialogButtonBox::RejectRole);
    cancel->setDefault(!shown.accept);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::clicked, dialog,
                     [dialog, clicked = shown.clicked, accept = shown.accept](QAbstractButton* button) {
                         *clicked = button;
                         if (button == accept)
                             dialog->accept();
                         else
                             dialog->reject();
                     });
    return shown;
}

} // namespace

QCoro::Task<bool> MessageBoxAlertPresenter::ShowAlertAsync(QWidget* page, AlertRequest request)
{
    QWidget* parent = page ? page->window() : nullptr;
    const Shown shown = request.Details.isEmpty() ? messageBox(parent, request) : detailsDialog(parent, request);
    shown.dialog->setWindowModality(page ? Qt::WindowModal : Qt::ApplicationModal);

    Completion<bool> answer;
    QObject::connect(shown.dialog, &QDialog::finished, shown.dialog, [shown, answer]() mutable {
        answer.SetResult(shown.accept && *shown.clicked == shown.accept);
        shown.dialog->deleteLater();
    });
    // The page's window may close under the alert: that counts as cancel.
    QObject::connect(shown.dialog, &QObject::destroyed, [answer]() mutable { answer.SetResult(false); });
    shown.dialog->open();
    co_return co_await answer;
}

} // namespace penmark::ui
