#pragma once

#include "app/signing/SignaturePoint.h"
#include "host/widget/MonotonicClock.h"
#include "host/widget/MotionSensor.h"
#include "host/widget/PenInput.h"

#include <QString>

#include <atomic>
#include <memory>
#include <optional>

namespace penmark::host {

// Turns the pen samples of one signature into SignaturePoints; knows nothing
// of widgets or drawing.
//
// Each stroke is a pen-down point (Time 0), move points and a pen-up point
// (Pressure -1). A pen-down that comes more than PauseLimitMs after the last
// movement ends the input: nothing more is recorded until Clear. Samples of
// another device kind than the signature's first are ignored. A tap (pen-up
// where the last point lies) records one movement first, so it leaves three
// points and draws a dot.
//
// Pressure: on pen-down the device's force, or 0 without one. On movement a
// stylus gives its force; a finger with force gives the mean of the force and
// the motion-sensor value; otherwise the motion-sensor value itself (0 where
// the machine has no sensor).
class StrokeRecorder
{
public:
    static constexpr qint64 PauseLimitMs = 10000;

    StrokeRecorder(std::shared_ptr<const MonotonicClock> clock, std::unique_ptr<MotionSensor> sensor);
    ~StrokeRecorder();

    // Each returns true when the pad should redraw.
    bool PenDown(const PenInput& input);
    bool PenMove(const PenInput& input);
    bool PenUp(const PenInput& input);

    // Back to an empty pad: no points, not ended, no device kind, no
    // stopwatch. The time of the last movement is kept.
    void Clear();

    const SignaturePoints& Points() const { return m_points; }
    bool Ended() const { return m_ended; }
    std::optional<PointerKind> Device() const { return m_device; }
    // The finger or stylus input-type text; empty while no device is recorded
    // and for devices that are not determined.
    QString InputTypeText() const;

    // Sensor reading handler; may run on any thread.
    void OnSensorReading(double zInStandardGravity);
    qint64 SensorValue() const { return m_sensorValue.load(std::memory_order_relaxed); }

    // Force 0..1 to pressure 0..65535 (truncated, clamped).
    static qint32 ToPressure(float value);
    // Z acceleration in g to the sensor pressure value 0..65535.
    static qint64 SensorValueFor(double zInStandardGravity);

private:
    qint64 elapsedMs() const;
    void startSensor();
    void stopSensor();
    static qint32 toCoordinate(qreal value);

    std::shared_ptr<const MonotonicClock> m_clock;
    std::unique_ptr<MotionSensor> m_sensor;
    SignaturePoints m_points;
    std::optional<qint64> m_stopwatchStart;
    std::optional<PointerKind> m_device;
    qint64 m_lastMoveMs = -1;
    bool m_ended = false;
    bool m_forceAvailable = false;
    std::atomic<qint64> m_sensorValue{0};
};

} // namespace penmark::host
