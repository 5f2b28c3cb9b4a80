#pragma once

#include <QtGlobal>

#include <memory>

namespace penmark::host {

// Milliseconds on a clock that never goes back; the pad measures stroke
// times and the pause between strokes with it. Tests put a clock of their
// own in its place.
class MonotonicClock
{
public:
    virtual ~MonotonicClock() = default;
    virtual qint64 NowMs() const = 0;

    // The steady clock of the system.
    static std::shared_ptr<MonotonicClock> System();
};

} // namespace penmark::host
