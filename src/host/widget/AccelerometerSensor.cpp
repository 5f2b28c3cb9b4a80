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
        // Without a registered accelerometer there is nothing to start; asking
        // first keeps the sensor framework from warning on every stroke.
        if (QSensor::defaultSensorForType(QAccelerometer::sensorType).isEmpty())
            return false;
        m_sensor = std::make_unique<QAccelerometer>();
        m_sensor->setAccelerationMode(QAccelerometer::Combined);
        QObject::connect(m_sensor.get(), &QSensor::readingChanged, m_sensor.get(), [this] { onReading(); });
        if (!m_sensor->connectToBackend()) {
            m_sensor.reset();
            return false;
        }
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
