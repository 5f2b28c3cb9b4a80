#pragma once

#include <QDialog>
#include <QDialogButtonBox>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace penmark::ui {

// The dialog of an alert or a question: the title in bold (a window's title
// bar may cut it short, or not be drawn at all), the message, an optional
// long detail text and a row of buttons. Every text is plain text. It fits
// its screen (ScreenFit): the message wraps and scrolls when it is longer
// than the screen is high, the detail text scrolls both ways, and the buttons
// stand in a column when their row is wider than the screen.
class AlertDialog : public QDialog
{
    Q_OBJECT

public:
    // `details` empty: no detail area. A message that only repeats the title
    // is not shown twice.
    AlertDialog(QWidget* parent, const QString& title, const QString& message, const QString& details = QString());

    // Adds a button: one in the accept role accepts the dialog, any other
    // closes it as rejected. The first button added is the default (Enter)
    // until SetDefaultButton names another.
    QPushButton* AddButton(const QString& text, QDialogButtonBox::ButtonRole role);
    void SetDefaultButton(QPushButton* button);

    // The button that closed the dialog; null when it was closed another way
    // (Escape, the window's close button).
    QAbstractButton* ClickedButton() const { return m_clicked; }

private:
    void arrange(const QSize& room);

    QDialogButtonBox* m_buttons;
    QAbstractButton* m_clicked = nullptr;
    int m_rowWidth = 0; // the buttons' width side by side
};

} // namespace penmark::ui
