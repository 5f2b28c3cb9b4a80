/*
 * Wraps an action and an optional test in an object that buttons can be tied to. BindButton asks
 * the test for the button's initial state, after every ChangeCanExecute and again at the click.
 * Execute does not ask it, so direct callers that want it respected call CanExecute first.
 */
#include "platform/ui/Command.h"

#include <QAbstractButton>
#include <QPointer>

namespace penmark::ui {

Command::Command(Action execute, Condition canExecute, QObject* parent)
    : QObject(parent)
    , execute(std::move(execute))
    , canExecute(std::move(canExecute))
{
}

Command::Command(std::function<void()> action, QObject* parent)
    : QObject(parent)
    , execute([action = std::move(action)](const QVariant&) {
        // Tested here because the wrapping lambda is never empty, so the check in Execute cannot
        // notice a missing action.
        if (action)
            action();
    })
{
}

bool Command::CanExecute(const QVariant& parameter) const
{
    return !canExecute || canExecute(parameter);
}

void Command::Execute(const QVariant& parameter)
{
    if (execute)
        execute(parameter);
}

void Command::ChangeCanExecute()
{
    Q_EMIT CanExecuteChanged();
}

void Command::BindButton(QAbstractButton* button, Command* command, QVariant parameter)
{
    if (!button || !command)
        return;
    QPointer<Command> target = command;
    button->setEnabled(command->CanExecute(parameter));
    connect(command, &Command::CanExecuteChanged, button,
            [button, command, parameter] { button->setEnabled(command->CanExecute(parameter)); });
    connect(button, &QAbstractButton::clicked, command, [target, parameter] {
        if (target && target->CanExecute(parameter))
            target->Execute(parameter);
    });
}

} // namespace penmark::ui
