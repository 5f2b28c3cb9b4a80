#pragma once

#include <QPointer>
#include <QWidget>

namespace penmark::ui {

// A ring around the widget that holds the keyboard focus, shown when the
// focus came from the keyboard (Tab, Backtab, a shortcut), so that a person
// moving through a page with the keyboard sees where they are; focus given by
// a click or by the program shows none. Text fields draw their own focus and
// get no ring.
//
// One ring per top-level window: a child of it, drawn above the window's
// content and transparent for the mouse. It follows its widget when the
// widget or one of its parents moves or changes size, and goes when the
// widget loses the focus, is hidden or is deleted.
class FocusRing : public QWidget
{
    Q_OBJECT

public:
    explicit FocusRing(QWidget* window);
    ~FocusRing() override;

    // The widget the ring is drawn around (null while it is hidden).
    QWidget* Target() const { return m_target; }

    // The ring's width and its gap to the widget, in pixels.
    static constexpr int Width = 2;
    static constexpr int Gap = 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(QWidget* target);
    void place();

    QPointer<QWidget> m_target;
};

} // namespace penmark::ui
