#pragma once

#include <functional>

namespace penmark::host {

// The motion sensor the pad reads while a stroke is written: readings of the
// acceleration along the Z axis in units of standard gravity (about +1 when
// the device lies face up). Readings may arrive on another thread.
class MotionSensor
{
public:
    using ReadingHandler = std::function<void(double zInStandardGravity)>;

    virtual ~MotionSensor() = default;

    // Starts at the fastest rate the sensor offers; false when there is no
    // sensor or it refuses to start (then no reading ever arrives).
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;

    virtual void SetReadingHandler(ReadingHandler handler) = 0;
    virtual void ClearReadingHandler() = 0;
    virtual bool HasReadingHandler() const = 0;
};

} // namespace penmark::host
