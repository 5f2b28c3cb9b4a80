/*
 * Turns pen samples into points with integer coordinates, a pressure from 0 to 65535 and a time in
 * milliseconds. PenDown fixes the device kind and starts the stopwatch with the first sample,
 * PenMove adds points, and PenUp closes the stroke with pressure -1. The motion sensor runs from
 * PenDown to PenUp and leaves its latest value in m_sensorValue for PenMove to read. The return
 * values tell the caller whether to redraw, and the stopwatch runs on across strokes until Clear.
 */
#include "host/widget/StrokeRecorder.h"

#include "deployment/SignatureTexts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace penmark::host {

namespace {
constexpr qint32 MaxPressure = 65535;
constexpr qint32 PenUpPressure = -1;
constexpr double SensorScale = 10000000.0;

// Truncates toward zero into 64 bits without undefined behaviour for values
// out of range (clamped) or NaN (0).
qint64 truncateToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // The limit lies just below 2^63, about 9.223e18, so the cast stays defined.
    constexpr double limit = 9.2e18;
    return static_cast<qint64>(std::trunc(std::clamp(value, -limit, limit)));
}
} // namespace

StrokeRecorder::StrokeRecorder(std::shared_ptr<const MonotonicClock> clock, std::unique_ptr<MotionSensor> sensor)
    : m_clock(clock ? std::move(clock) : MonotonicClock::System())
    , m_sensor(std::move(sensor))
{
}

StrokeRecorder::~StrokeRecorder()
{
    // The handler captures this, so it must be removed before the recorder goes.
    stopSensor();
}

qint32 StrokeRecorder::ToPressure(float value)
{
    // The fraction is cut off, not rounded: 0.5 gives 32767.5 and so 32767, and 1.0 gives 65535.
    // NaN ends up as 0.
    const qint64 pressure = truncateToInt64(static_cast<double>(value) * MaxPressure);
    return static_cast<qint32>(std::clamp(pressure, qint64(0), qint64(MaxPressure)));
}

qint64 StrokeRecorder::SensorValueFor(double zInStandardGravity)
{
    const qint64 t = truncateToInt64(zInStandardGravity * SensorScale);
    // 1 g (face up) and more give 0; every 0.0000001 g below adds one.
    const qint64 value = qint64(SensorScale) - t; // |t| <= 9.2e18: no overflow
    // The usable range is narrow: 0.998 g gives about 20000, while 0.99 g would give about 100000
    // and is capped at 65535.
    return std::clamp(value, qint64(0), qint64(MaxPressure));
}

void StrokeRecorder::OnSensorReading(double zInStandardGravity)
{
    // Readings may come from another thread. Relaxed order is enough because this one number
    // stands alone and no other data depends on it.
    m_sensorValue.store(SensorValueFor(zInStandardGravity), std::memory_order_relaxed);
}

qint32 StrokeRecorder::toCoordinate(qreal value)
{
    // Truncation goes toward zero, so 12.9 becomes 12 and -0.5 becomes 0.
    return static_cast<qint32>(std::clamp(truncateToInt64(value), qint64(std::numeric_limits<qint32>::min()),
                                          qint64(std::numeric_limits<qint32>::max())));
}

qint64 StrokeRecorder::elapsedMs() const
{
    return m_stopwatchStart ? m_clock->NowMs() - *m_stopwatchStart : 0;
}

QString StrokeRecorder::InputTypeText() const
{
    if (m_device == PointerKind::Finger)
        return deployment::InputTypeFinger;
    if (m_device == PointerKind::Stylus)
        return deployment::InputTypeStylus;
    return QString("");
}

void StrokeRecorder::startSensor()
{
    if (!m_sensor) {
        m_sensorValue.store(0, std::memory_order_relaxed);
        return;
    }
    bool ok = true;
    if (!m_sensor->IsRunning())
        ok = m_sensor->Start();
    if (!m_sensor->HasReadingHandler())
        m_sensor->SetReadingHandler([this](double z) { OnSensorReading(z); });
    if (!ok)
        m_sensorValue.store(0, std::memory_order_relaxed);
}

void StrokeRecorder::stopSensor()
{
    if (!m_sensor)
        return;
    if (m_sensor->IsRunning())
        m_sensor->Stop();
    if (m_sensor->HasReadingHandler())
        m_sensor->ClearReadingHandler();
}

bool StrokeRecorder::PenDown(const PenInput& input)
{
    const bool forceAvailable = input.force.has_value();
    m_forceAvailable = forceAvailable;
    // The first sample after Clear fixes the kind for the whole signature; samples of another kind
    // add no points.
    if (!m_device)
        m_device = input.device;
    else if (*m_device != input.device)
        return false;

    startSensor();

    if (!m_stopwatchStart) {
        m_points.clear();
        // The pause is measured from the last recorded move, not from the pen-up. Once it is too
        // long the stroke gets no point, and true is returned so that the caller redraws.
        m_stopwatchStart = m_clock->NowMs();
    } else if (elapsedMs() - m_lastMoveMs > PauseLimitMs) {
        m_ended = true;
        return true;
    }

    const float force = forceAvailable ? *input.force : 0.0f;
    // The first point of each stroke carries time 0, even in later strokes; moves and pen-ups
    // carry the stopwatch time.
    m_points.append({toCoordinate(input.position.x()), toCoordinate(input.position.y()), ToPressure(force), 0});
    return true;
}

bool StrokeRecorder::PenMove(const PenInput& input)
{
    if (m_ended)
        return true;
    // After Clear the kind is empty, so the rest of a stroke under way at that moment is dropped
    // here.
    if (!m_device || *m_device != input.device)
        return false;

    m_lastMoveMs = elapsedMs();
    qint32 pressure = 0;
    const qint64 sensor = SensorValue();
    if (input.device == PointerKind::Stylus) {
        pressure = ToPressure(input.force.value_or(0.0f));
    } else if (m_forceAvailable) {
        const float r = input.force.value_or(0.0f);
        const auto s = static_cast<float>(sensor);
        // Force and sensor count half each: a force of 0.5 with a sensor value of 65535 gives 0.25
        // + 0.5 = 0.75, stored as 49151.
        pressure = ToPressure(r / 2 + s / 2 / MaxPressure);
    } else {
        pressure = static_cast<qint32>(sensor);
    }
    m_points.append({toCoordinate(input.position.x()), toCoordinate(input.position.y()), pressure,
                     static_cast<qint32>(std::clamp(m_lastMoveMs, qint64(0), qint64(std::numeric_limits<qint32>::max())))});
    return true;
}

bool StrokeRecorder::PenUp(const PenInput& input)
{
    stopSensor();
    if (m_ended)
        return true;
    if (!m_device || *m_device != input.device)
        return false;

    const qint32 x = toCoordinate(input.position.x());
    const qint32 y = toCoordinate(input.position.y());
    // A release at the last point's position first records one more move. A plain tap thus becomes
    // three points at one place: down, move and up.
    if (!m_points.isEmpty() && m_points.last().X == x && m_points.last().Y == y)
        PenMove(input);
    m_points.append({x, y, PenUpPressure,
                     static_cast<qint32>(std::clamp(elapsedMs(), qint64(0), qint64(std::numeric_limits<qint32>::max())))});
    return true;
}

void StrokeRecorder::Clear()
{
    m_points.clear();
    m_ended = false;
    m_device.reset();
    // An empty stopwatch makes the next PenDown start a new signature at time 0.
    m_stopwatchStart.reset();
}

} // namespace penmark::host
