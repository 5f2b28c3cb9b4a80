#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

namespace penmark::host {

// Places the application window at start inside its screen's available area
// (the screen less its panels), its frame (title bar and borders) included:
// the default size, centred, where that fits; smaller where it does not; and
// on a screen narrower than the default the frame fills the whole area.
//
// The window system tells the frame only once it knows it: offscreen when
// the window is made, on X11 when the window manager has framed the shown
// window. So the window is placed before it is shown with the frame known
// then (often none), and placed once more the first time its frame turns
// out to be another; later changes (the person moving or resizing the
// window) are left alone. Each placement reports the window's content size.
class WindowPlacement : public QObject
{
public:
    static constexpr QSize DefaultSize{800, 600};

    // The geometry of the window's content (without its frame) in the
    // available area `available`, for a frame of `frame` around it. An empty
    // `available` (no screen): the default size at the origin.
    static QRect ContentGeometry(const QRect& available, const QMargins& frame);

    using FrameOf = std::function<QMargins(const QWidget&)>;
    using Placed = std::function<void(const QSize& content)>;

    // Places and shows `window` and follows it until its frame is known;
    // the placement is a child of the window. `frameOf` tells the window's
    // frame (default: what the window system reports).
    static void Show(QWidget& window, Placed placed, FrameOf frameOf = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowPlacement(QWidget& window, Placed placed, FrameOf frameOf);
    void place(const QMargins& frame);

    QWidget& window;
    Placed placed;
    FrameOf frameOf;
    QMargins placedWith;
};

} // namespace penmark::host
