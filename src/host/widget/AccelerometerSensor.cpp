/*
 * Drives a QAccelerometer and passes its Z reading, converted from m/s² to g, to a single handler.
 * The backend is chosen and set up by the first Start that succeeds in connecting and is then
 * kept, so Stop and a later Start only pause and resume it. The handler is stored apart from the
 * sensor and may be set before or after Start.
 */
#include "host/widget/AccelerometerSensor.h"

#include <QAccelerometerReading>
#include <QSensor>

namespace penmark::host {

namespace {
constexpr double StandardGravity = 9.80665; // m/s² per g
}

AccelerometerSensor::AccelerometerSensor() = default;
AccelerometerSensor::~AccelerometerSensor() = default;

bool AccelerometerSensor::Start()
{
    if (!m_sensor) {
        // Only a real accelerometer counts. Qt Sensors' "dummy" backend is a
        // stand-in that reports a device lying on its edge (z = 0), which
        // would read as full pressure on every desktop stroke.
        QByteArray identifier;
        for (const QByteArray& candidate : QSensor::sensorsForType(QAccelerometer::sensorType)) {
            if (!candidate.startsWith("dummy.")) {
                identifier = candidate;
                break;
            }
        }
        if (identifier.isEmpty())
            return false;
        m_sensor = std::make_unique<QAccelerometer>();
        m_sensor->setIdentifier(identifier);
        // Combined keeps gravity in the reading; the User mode would remove it, and a device at
        // rest would read about 0 in any position.
        m_sensor->setAccelerationMode(QAccelerometer::Combined);
        QObject::connect(m_sensor.get(), &QSensor::readingChanged, m_sensor.get(), [this] { onReading(); });
        // Dropping the sensor on failure keeps the rule that a non-null m_sensor has a connected
        // backend, so the next Start searches again.
        if (!m_sensor->connectToBackend()) {
            m_sensor.reset();
            return false;
        }
        // The rates are known only once the backend is connected. Ranges of 1 to 50 and 100 to 100
        // give 100; with no ranges the default rate stays.
        int fastest = 0;
        for (const qrange& rate : m_sensor->availableDataRates())
            fastest = std::max(fastest, rate.second);
        if (fastest > 0)
            m_sensor->setDataRate(fastest);
    }
    return m_sensor->start();
}

void AccelerometerSensor::Stop()
{
    if (m_sensor)
        m_sensor->stop();
}

bool AccelerometerSensor::IsRunning() const
{
    return m_sensor && m_sensor->isActive();
}

void AccelerometerSensor::SetReadingHandler(ReadingHandler handler)
{
    m_handler = std::move(handler);
}

void AccelerometerSensor::ClearReadingHandler()
{
    m_handler = nullptr;
}

bool AccelerometerSensor::HasReadingHandler() const
{
    return static_cast<bool>(m_handler);
}

void AccelerometerSensor::onReading()
{
    if (!m_handler || !m_sensor || !m_sensor->reading())
        return;
    m_handler(m_sensor->reading()->z() / StandardGravity);
}

} // namespace penmark::host
