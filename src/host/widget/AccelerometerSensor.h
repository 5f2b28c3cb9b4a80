#pragma once

#include "host/widget/MotionSensor.h"

#include <QAccelerometer>

#include <memory>

namespace penmark::host {

// The device's accelerometer through Qt Sensors. Where the machine has none
// (a desktop, as a rule) Start returns false and nothing is ever read; Qt
// Sensors' stand-in "dummy" backend does not count as an accelerometer.
class AccelerometerSensor : public MotionSensor
{
public:
    AccelerometerSensor();
    ~AccelerometerSensor() override;

    bool Start() override;
    void Stop() override;
    bool IsRunning() const override;

    void SetReadingHandler(ReadingHandler handler) override;
    void ClearReadingHandler() override;
    bool HasReadingHandler() const override;

private:
    void onReading();

    std::unique_ptr<QAccelerometer> m_sensor;
    ReadingHandler m_handler;
};

} // namespace penmark::host
