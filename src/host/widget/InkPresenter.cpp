/*
 * Turns tablet, touch and mouse events into PenInput samples and passes them through penDown,
 * penMove and penUp to m_recorder, which decides what is recorded. When the recorder returns true
 * a repaint is scheduled, and paintEvent reads the points back and hands them to StrokePainter.
 * Each input path keeps its own mark of a contact in progress, so a move or release without its
 * press is dropped before it reaches the recorder.
 */
#include "host/widget/InkPresenter.h"

#include "host/widget/AccelerometerSensor.h"
#include "host/widget/StrokePainter.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QTabletEvent>
#include <QThread>
#include <QTouchEvent>

namespace penmark::host {

namespace {
constexpr qreal StrokeWidth = 1.0;           // logical pixels, times the screen scale on the pad
constexpr QPointF CaptionPoint{5, 0};
constexpr qreal CaptionLineOffset = 20;
const QColor CaptionColor = Qt::red;
const QColor ImageBackground = Qt::white;
} // namespace

InkPresenter::InkPresenter(QWidget* parent, std::shared_ptr<const MonotonicClock> clock,
                           std::unique_ptr<MotionSensor> sensor)
    : QWidget(parent)
    , m_recorder(std::move(clock), sensor ? std::move(sensor) : std::make_unique<AccelerometerSensor>())
{
    // Without this attribute Qt delivers no touch events to the widget, and event() would never
    // see a finger.
    setAttribute(Qt::WA_AcceptTouchEvents);
    // The whole pad is repainted after a resize, not just the newly exposed strip.
    setAttribute(Qt::WA_StaticContents, false);
    setAutoFillBackground(false);
    // The scale is read once, from the primary screen, and serves both the stroke width on the pad
    // and the size of the PNG. Without a screen it stays 1.0.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_screenScale = screen->devicePixelRatio();
}

InkPresenter::~InkPresenter() = default;

QString InkPresenter::CaptionText()
{
    return tr("Signature input has ended after a long pause. Clear the pad to sign again.");
}

QSize InkPresenter::sizeHint() const
{
    return {500, 250};
}

void InkPresenter::ClearInk()
{
    m_recorder.Clear();
    redrawOnMainThread();
}

QString InkPresenter::InputTypeText() const
{
    return m_recorder.InputTypeText();
}

QByteArray InkPresenter::RenderSignatureImage() const
{
    return StrokePainter::RenderPng(m_recorder.Points(), size(), m_screenScale, ImageBackground);
}

void InkPresenter::redrawOnMainThread()
{
    // QWidget::update may only be called on the widget's own thread, so a call from elsewhere is
    // queued to that thread's event loop.
    if (QThread::currentThread() == thread())
        update();
    else
        QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

void InkPresenter::penDown(const PenInput& input)
{
    if (m_recorder.PenDown(input))
        redrawOnMainThread();
}

void InkPresenter::penMove(const PenInput& input)
{
    if (m_recorder.PenMove(input))
        redrawOnMainThread();
}

void InkPresenter::penUp(const PenInput& input)
{
    if (m_recorder.PenUp(input))
        redrawOnMainThread();
}

bool InkPresenter::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto* touch = static_cast<QTouchEvent*>(event);
        // Touches from other devices, such as a touchpad, go on to QWidget::event and are not
        // written as ink.
        if (touch->device() && touch->device()->type() == QInputDevice::DeviceType::TouchScreen) {
            handleTouch(touch);
            // Accepting TouchBegin is what makes Qt send the updates and the end of the same
            // sequence.
            event->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void InkPresenter::handleTouch(QTouchEvent* event)
{
    const PointerKind kind = PointerKindOf(event->pointingDevice());
    auto sample = [&](const QEventPoint& point) {
        return PenInput{kind, point.position(), ForceOf(event->pointingDevice(), point.pressure())};
    };

    if (event->type() == QEvent::TouchCancel) {
        if (m_touchId) {
            m_touchId.reset();
            // A cancelled stroke ends at the last known sample, so it still gets its closing point
            // and the recorder stops the sensor.
            penUp(m_lastTouch);
        }
        return;
    }
    if (event->type() == QEvent::TouchBegin && !event->points().isEmpty()) {
        const QEventPoint& first = event->points().first();
        // The id of the first point is followed until that finger lifts. Fingers added later have
        // other ids and are skipped, and once m_touchId is empty the remaining ones write nothing
        // until a new TouchBegin.
        m_touchId = first.id();
        m_lastTouch = sample(first);
        penDown(m_lastTouch);
        return;
    }
    if (!m_touchId)
        return;
    for (const QEventPoint& point : event->points()) {
        if (point.id() != *m_touchId)
            continue;
        // The sample is kept even for a stationary point, which records nothing, so that a later
        // cancel ends at the newest position.
        m_lastTouch = sample(point);
        if (point.state() == QEventPoint::State::Released) {
            m_touchId.reset();
            penUp(m_lastTouch);
        } else if (point.state() == QEventPoint::State::Updated) {
            penMove(m_lastTouch);
        }
        break;
    }
}

void InkPresenter::tabletEvent(QTabletEvent* event)
{
    const PenInput input{PointerKindOf(event->pointingDevice()), event->position(),
                         ForceOf(event->pointingDevice(), event->pressure())};
    switch (event->type()) {
    case QEvent::TabletPress:
        m_tabletDown = true;
        penDown(input);
        break;
    case QEvent::TabletMove:
        // A pen can also send moves while it hovers; those come without a press and must not add
        // points.
        if (m_tabletDown)
            penMove(input);
        break;
    case QEvent::TabletRelease:
        if (m_tabletDown) {
            m_tabletDown = false;
            penUp(input);
        }
        break;
    default:
        break;
    }
    // An unhandled tablet event would make Qt send a mouse event in its place, so it is accepted
    // whatever its type.
    event->accept();
}

bool InkPresenter::fromTouchOrTablet(const QMouseEvent* event)
{
    // A mouse event that Qt derives from touch or pen input carries the original device, which is
    // how it is told from a real mouse.
    return PointerKindOf(event->pointingDevice()) != PointerKind::Pointer;
}

void InkPresenter::mousePressEvent(QMouseEvent* event)
{
    if (fromTouchOrTablet(event) || event->button() != Qt::LeftButton) {
        // Ignoring the event lets it travel on to the parent widget.
        event->ignore();
        return;
    }
    m_mouseDown = true;
    penDown({PointerKind::Pointer, event->position(), std::nullopt});
}

void InkPresenter::mouseMoveEvent(QMouseEvent* event)
{
    if (fromTouchOrTablet(event) || !m_mouseDown) {
        event->ignore();
        return;
    }
    penMove({PointerKind::Pointer, event->position(), std::nullopt});
}

void InkPresenter::mouseReleaseEvent(QMouseEvent* event)
{
    if (fromTouchOrTablet(event) || event->button() != Qt::LeftButton || !m_mouseDown) {
        event->ignore();
        return;
    }
    m_mouseDown = false;
    penUp({PointerKind::Pointer, event->position(), std::nullopt});
}

QColor InkPresenter::strokeColor() const
{
    // White strokes on a dark application palette, black otherwise.
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    // Lightness runs from 0 to 255: a window colour of lightness 45 gives white strokes, one of
    // 240 gives black.
    return window.isValid() && window.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

void InkPresenter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A lone point, as after a press without any move yet, has no line to draw.
    if (Points().size() > 1)
        StrokePainter::PaintStrokes(painter, Points(), strokeColor(), StrokeWidth * m_screenScale);
    if (IsEnded())
        StrokePainter::DrawCaption(painter, CaptionText(), CaptionPoint, CaptionLineOffset, CaptionColor);
}

void InkPresenter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    redrawOnMainThread();
}

} // namespace penmark::host
