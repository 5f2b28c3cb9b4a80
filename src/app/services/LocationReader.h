#pragma once

#include "app/services/DeviceLocation.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QGeoPositionInfoSource;

namespace penmark {

// Takes one reading of the device's position through Qt Positioning, within
// a time limit. A machine without a position source answers nothing at
// once; a source that is refused, switched off or unable to answer, or that
// does not answer within the limit, answers nothing as well. Reading never
// throws.
class LocationReader
{
public:
    // Makes the position source of a reading; null when the machine has none.
    using SourceFactory = std::function<std::unique_ptr<QGeoPositionInfoSource>()>;

    static constexpr std::chrono::milliseconds DefaultTimeLimit{2000};

    // The platform's default source and the 2-second limit.
    LocationReader();
    LocationReader(SourceFactory factory, std::chrono::milliseconds timeLimit);

    std::chrono::milliseconds TimeLimit() const { return m_timeLimit; }

    // One reading: the position, or nothing (see the class comment). What
    // ended a reading without a position is reported through `failure` when
    // it is one the caller should hear of (not a missing, refused or
    // switched-off source and not the time limit).
    QCoro::Task<std::optional<DeviceLocation>> ReadAsync(std::function<void(const QString&)> failure = {}) const;

private:
    SourceFactory m_factory;
    std::chrono::milliseconds m_timeLimit;
};

} // namespace penmark
