/*
 * Provides the default clock, built on QElapsedTimer. It counts from the first call of System, so
 * only differences between two readings mean anything.
 */
#include "host/widget/MonotonicClock.h"

#include <QElapsedTimer>

namespace penmark::host {

namespace {
class SystemClock : public MonotonicClock
{
public:
    SystemClock() { m_timer.start(); }
    qint64 NowMs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};
} // namespace

std::shared_ptr<MonotonicClock> MonotonicClock::System()
{
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

} // namespace penmark::host
