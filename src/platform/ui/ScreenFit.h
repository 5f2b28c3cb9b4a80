#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSize>

#include <functional>

class QWidget;

namespace penmark::ui {

// Keeps a window (a dialog, an alert) inside the available area of its
// screen: its frame is never larger than that area and never partly outside
// it, so every button of the window can be reached. The window is fitted when
// it is shown, whenever it moves or changes its size (a window manager may
// add its frame only then) and when its screen or the screen's available area
// changes. A window smaller than the area keeps its size and place; a
// window shown without a size of its own gets the size it asks for as far as
// the area allows (not the two thirds of the screen Qt gives it).
//
// What does not fit must give way: a window's content lays out in any size
// down to its minimum size, and `arrange` (when given) is called with the
// room before each fitting, for content that changes its form on a narrow
// screen (buttons in a column, a side panel hidden).
class ScreenFit : public QObject
{
    Q_OBJECT

public:
    // The room, the window's frame excluded, on a screen of the given area.
    using Arrange = std::function<void(const QSize& room)>;

    // Fits `window` (a top-level widget) from now on; the fitting lives as
    // long as the window.
    static void Apply(QWidget* window, Arrange arrange = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ScreenFit(QWidget* window, Arrange arrange);
    // Fits the size, and with `place` the position as well.
    void fit(bool place);
    void follow(QScreen* screen);

    QWidget* m_window;
    Arrange m_arrange;
    QSize m_ownMaximum; // the window's maximum size before any fitting
    QPointer<QScreen> m_screen;
    bool m_fitting = false;
};

} // namespace penmark::ui
