/*
 * Lets widget tests drive a real InkPresenter with pen input, time and motion readings they
 * control. Pad builds the presenter on a ManualClock and a FakeSensor and keeps handles to both,
 * so a test can change the time or emit a reading between two pen events. PenDriver turns each
 * down, move or up into the Qt event of one device kind and delivers it to the target widget. A
 * QApplication must exist before either is used.
 */
#pragma once

#include "host/widget/InkPresenter.h"
#include "host/widget/MonotonicClock.h"
#include "host/widget/MotionSensor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace penmark::test {

// A clock the test sets by hand.
class ManualClock : public host::MonotonicClock
{
public:
    qint64 NowMs() const override { return now; }
    // Time stands still until a test adds to it. Recorded times count from the first pen down: a
    // stroke begun at 5000 with a sample at 5010 gets the times 0 and 10.
    qint64 now = 5000;
};

// A motion sensor the test drives: Start succeeds when `available`, and
// Emit delivers a reading to the subscribed handler.
class FakeSensor : public host::MotionSensor
{
public:
    bool Start() override
    {
        // Counts failed attempts too, since it runs before `available` is looked at.
        ++starts;
        running = available;
        return available;
    }
    void Stop() override { running = false; }
    bool IsRunning() const override { return running; }
    void SetReadingHandler(ReadingHandler h) override { handler = std::move(h); }
    void ClearReadingHandler() override { handler = nullptr; }
    bool HasReadingHandler() const override { return static_cast<bool>(handler); }
    void Emit(double z)
    {
        // Runs the handler on the calling thread and does not look at `running`, so a test can
        // deliver a reading even after Stop, as long as a handler is set.
        if (handler)
            handler(z);
    }

    bool available = true;
    bool running = false;
    int starts = 0;
    ReadingHandler handler;
};

// A pad with a manual clock and a fake sensor, shown on the test platform.
struct Pad
{
    Pad()
        : clock(std::make_shared<ManualClock>())
    {
        auto ownedSensor = std::make_unique<FakeSensor>();
        // The address has to be taken before the move below, which leaves ownedSensor null.
        sensor = ownedSensor.get();
        widget = std::make_unique<host::InkPresenter>(nullptr, clock, std::move(ownedSensor));
        widget->resize(200, 100);
        widget->show();
        // A fatal ASSERT cannot be used in a constructor, so a window that is not exposed is
        // recorded as a failure and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    }

    std::shared_ptr<ManualClock> clock;
    // Not owned: ownership went to the presenter with the constructor call.
    FakeSensor* sensor = nullptr;
    // Declared last and so destroyed first, while the clock above is still held.
    std::unique_ptr<host::InkPresenter> widget;
};

// Sends pen input to a pad as one kind of device: mouse, touch screen
// (without pressure) or tablet pen (with pressure).
class PenDriver
{
public:
    enum class Device { Mouse, Touch, Tablet };

    PenDriver(Device device, QWidget* target)
        : m_device(device)
        , m_target(target)
    {
    }

    // The three phases are named by mouse event types for every device; send translates them.
    // Pressure reaches tablet events only.
    void Down(QPointF pos, qreal pressure = 0.5) { send(QEvent::MouseButtonPress, pos, pressure); }
    void Move(QPointF pos, qreal pressure = 0.5) { send(QEvent::MouseMove, pos, pressure); }
    void Up(QPointF pos, qreal pressure = 0.0) { send(QEvent::MouseButtonRelease, pos, pressure); }

    // Made once and never destroyed, like the touch screen below: a device
    // destroyed at exit, after the application, crashes the program.
    static const QPointingDevice* Stylus()
    {
        static const QPointingDevice* device = new QPointingDevice(
            QStringLiteral("test pen"), 7001, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
            QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
        return device;
    }

    static QPointingDevice* TouchScreen()
    {
        static QPointingDevice* device = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
        return device;
    }

private:
    void send(QEvent::Type phase, QPointF pos, qreal pressure)
    {
        const QPointF global = m_target->mapToGlobal(pos);
        switch (m_device) {
        case Device::Mouse: {
            // `button` is the one that changed and `buttons` those held afterwards: a press gives
            // left and left, a move none and left, a release left and none.
            const Qt::MouseButton button = phase == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            const Qt::MouseButtons buttons = phase == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(phase, pos, global, button, buttons, Qt::NoModifier);
            QApplication::sendEvent(m_target, &event);
            break;
        }
        case Device::Tablet: {
            const QEvent::Type type = phase == QEvent::MouseButtonPress ? QEvent::TabletPress
                : phase == QEvent::MouseMove                             ? QEvent::TabletMove
                                                                         : QEvent::TabletRelease;
            const Qt::MouseButtons buttons = type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
            QTabletEvent event(type, Stylus(), pos, global, pressure, 0, 0, 0, 0, 0, Qt::NoModifier,
                               type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton, buttons);
            QApplication::sendEvent(m_target, &event);
            break;
        }
        case Device::Touch: {
            // Touch points are whole pixels, so (10.4, 20.6) arrives as (10, 21), while mouse and
            // tablet events keep the fraction.
            const QPoint point = pos.toPoint();
            auto sequence = QTest::touchEvent(m_target, TouchScreen());
            if (phase == QEvent::MouseButtonPress)
                sequence.press(0, point, m_target);
            else if (phase == QEvent::MouseMove)
                sequence.move(0, point, m_target);
            else
                sequence.release(0, point, m_target);
            // Nothing is delivered until the sequence is committed.
            sequence.commit();
            break;
        }
        }
    }

    Device m_device;
    // Not owned; it must outlive the driver.
    QWidget* m_target;
};

} // namespace penmark::test
