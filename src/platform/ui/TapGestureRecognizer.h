#pragma once

#include "platform/ui/Command.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace penmark::ui {

// Makes any widget (a label, a row of widgets) tappable: a left-button press
// and release inside the widget, on it or on a child that does not take the
// mouse itself, is a tap; each tap runs the action and the command. The
// widget is reached with Tab (unless it takes the focus already) and Space or
// Enter on it is a tap too. A disabled widget is not tappable.
class TapGestureRecognizer : public QObject
{
    Q_OBJECT

public:
    // Attaches to `target` (and is owned by it).
    explicit TapGestureRecognizer(QWidget* target, std::function<void()> action = {});

    // Shorthand: a recognizer on `target` that runs `action`.
    static TapGestureRecognizer* Attach(QWidget* target, std::function<void()> action);

    // Runs `command` with `parameter` when it can execute.
    void SetCommand(Command* command, QVariant parameter = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tap();

    QWidget* target;
    std::function<void()> action;
    QPointer<Command> command;
    QVariant parameter;
    bool pressed = false;
};

} // namespace penmark::ui
