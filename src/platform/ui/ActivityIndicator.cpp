/*
 * Draws a turning arc whose position is the angle field: a timer advances it and asks for a
 * repaint, and paintEvent reads it. The timer runs only while running is set, so an idle indicator
 * causes no wake-ups.
 */
#include "platform/ui/ActivityIndicator.h"

#include <QPainter>
#include <QPen>
#include <QTimer>

#include <algorithm>

namespace penmark::ui {

namespace {
constexpr int StepDegrees = 30;
// 360 / 30 gives 12 steps of 80 ms, so one turn takes about 960 ms.
constexpr int StepMs = 80;
constexpr int ArcDegrees = 270;
} // namespace

ActivityIndicator::ActivityIndicator(QWidget* parent)
    : QWidget(parent)
    , timer(new QTimer(this))
{
    timer->setInterval(StepMs);
    connect(timer, &QTimer::timeout, this, [this] {
        angle = (angle + StepDegrees) % 360;
        update();
    });
}

ActivityIndicator::~ActivityIndicator() = default;

bool ActivityIndicator::IsRunning() const
{
    return running;
}

void ActivityIndicator::SetIsRunning(bool value)
{
    // Setting the same value again neither restarts the timer nor repeats the signal.
    if (running == value)
        return;
    running = value;
    if (running)
        timer->start();
    else
        timer->stop();
    // Needed on stopping too, to clear the last arc.
    update();
    Q_EMIT IsRunningChanged(running);
}

QColor ActivityIndicator::Color() const
{
    return color;
}

void ActivityIndicator::SetColor(const QColor& value)
{
    color = value;
    update();
}

QSize ActivityIndicator::sizeHint() const
{
    return {24, 24};
}

void ActivityIndicator::paintEvent(QPaintEvent*)
{
    if (!running)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width(), height());
    const int pen = std::max(2, side / 8);
    QRect square((width() - side) / 2, (height() - side) / 2, side, side);
    // A stroke is centred on its path, so the inset keeps its outer half inside the widget. At 24
    // pixels the pen is 3 and the square 18.
    square.adjust(pen, pen, -pen, -pen);
    painter.setPen(QPen(color.isValid() ? color : palette().color(QPalette::WindowText), pen, Qt::SolidLine,
                        Qt::RoundCap));
    // Qt measures arcs in sixteenths of a degree, counter-clockwise.
    painter.drawArc(square, -angle * 16, ArcDegrees * 16);
}

} // namespace penmark::ui
