#pragma once

#include <QObject>
#include <QVariant>

#include <functional>

class QAbstractButton;

namespace penmark::ui {

// An action a view model offers to its page (a button's or a tap's command),
// with an optional test of whether it can run now.
class Command : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void(const QVariant& parameter)>;
    using Condition = std::function<bool(const QVariant& parameter)>;

    explicit Command(Action execute, Condition canExecute = {}, QObject* parent = nullptr);
    // A command that ignores its parameter.
    explicit Command(std::function<void()> execute, QObject* parent = nullptr);

    bool CanExecute(const QVariant& parameter = {}) const;
    void Execute(const QVariant& parameter = {});
    // Raises CanExecuteChanged, for the owner to call when the condition may differ.
    void ChangeCanExecute();

    // Runs `command` when `button` is clicked and keeps the button enabled
    // only while the command can execute. Ends when either side is destroyed.
    static void BindButton(QAbstractButton* button, Command* command, QVariant parameter = {});

Q_SIGNALS:
    void CanExecuteChanged();

private:
    Action execute;
    Condition canExecute;
};

} // namespace penmark::ui
