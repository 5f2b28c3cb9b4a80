#pragma once

#include "app/services/DeviceLocation.h"
#include "platform/core/Error.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QGeoPositionInfoSource;

namespace penmark {

// Takes one reading of the device's position through Qt Positioning, within
// a time limit.
class LocationReader
{
public:
    // Why a reading failed. Quiet failures are the expected ones on a
    // machine that cannot or may not tell its position: no source at all,
    // access refused, source switched off.
    class Failure : public Error
    {
    public:
        enum class Reason { NoSource, AccessRefused, SwitchedOff, SourceFailed };

        Failure(QString message, Reason reason)
            : Error(std::move(message))
            , Why(reason)
            , Quiet(reason != Reason::SourceFailed)
        {
        }
        Reason Why;
        bool Quiet;
    };

    // Makes the position source of a reading; null when the machine has none.
    using SourceFactory = std::function<std::unique_ptr<QGeoPositionInfoSource>()>;

    static constexpr std::chrono::milliseconds DefaultTimeLimit{2000};

    // The platform's default source and the 2-second limit.
    LocationReader();
    LocationReader(SourceFactory factory, std::chrono::milliseconds timeLimit);

    std::chrono::milliseconds TimeLimit() const { return m_timeLimit; }

    // One reading: the position, or nothing when the source gave none within
    // the time limit. Throws Failure when the source failed (see above).
    QCoro::Task<std::optional<DeviceLocation>> ReadAsync() const;

private:
    SourceFactory m_factory;
    std::chrono::milliseconds m_timeLimit;
};

} // namespace penmark
