#pragma once

#include <QElapsedTimer>

namespace penmark::bench {

// The one monotonic clock of a road's marks, in nanoseconds since the
// program first asked.
inline qint64 RoadNowNs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.nsecsElapsed();
}

} // namespace penmark::bench
