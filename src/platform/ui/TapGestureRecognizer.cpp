/*
 * Turns mouse clicks and activating keys on a widget into calls of an action and a command,
 * through an event filter. A left press sets a flag; the left release after it clears the flag and
 * taps if the pointer is still inside the target, while a key taps at once. Events used this way
 * stop here, and the rest go on to the base filter.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace penmark::ui {

TapGestureRecognizer::TapGestureRecognizer(QWidget* target, std::function<void()> action)
    : QObject(target)
    , target(target)
    , action(std::move(action))
{
    if (target) {
        target->installEventFilter(this);
        target->setCursor(Qt::PointingHandCursor);
        // Reached with Tab like a button, and tapped with Space or Enter.
        if (target->focusPolicy() == Qt::NoFocus)
            target->setFocusPolicy(Qt::StrongFocus);
    }
}

TapGestureRecognizer* TapGestureRecognizer::Attach(QWidget* target, std::function<void()> action)
{
    return new TapGestureRecognizer(target, std::move(action));
}

void TapGestureRecognizer::SetCommand(Command* value, QVariant commandParameter)
{
    command = value;
    parameter = std::move(commandParameter);
}

bool TapGestureRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != target || !target->isEnabled())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second press of a double click arrives as this event instead of a press, so two quick
    // clicks make two taps.
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        pressed = true;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !pressed)
            break;
        // Cleared even when the release falls outside, so the next tap needs a new press.
        pressed = false;
        if (target->rect().contains(mouse->position().toPoint()))
            tap();
        return true;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool activates = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the numeric keypad carries KeypadModifier and still counts; Ctrl+Space does
        // not.
        if (!activates || key->modifiers() & ~Qt::KeypadModifier)
            break;
        // A held key taps once; its repeats are swallowed.
        if (!key->isAutoRepeat())
            tap();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TapGestureRecognizer::tap()
{
    if (action)
        action();
    // Read after the action has run, so a command that the action deleted is null by now.
    if (command && command->CanExecute(parameter))
        command->Execute(parameter);
}

} // namespace penmark::ui
