// Serializing signature points, and the pad's cost per pen event including
// its repaint, on Qt's offscreen platform.
#include "app/signing/SignatureSerializer.h"
#include "host/widget/InkPresenter.h"
#include "host/widget/MonotonicClock.h"

#include <QApplication>
#include <QPointingDevice>
#include <QTabletEvent>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace penmark;

namespace {

SignaturePoints makePoints(int count)
{
    SignaturePoints points;
    points.reserve(count);
    for (int i = 0; i < count; ++i)
        points.append({100 + i % 400, 50 + (i * 7) % 200, i % 50 == 49 ? -1 : 20000 + i % 1000, i * 4});
    return points;
}

void BM_SerializePoints(benchmark::State& state)
{
    const SignaturePoints points = makePoints(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QByteArray data = SignatureSerializer::SerializeWithTextPrefix(points, QStringLiteral("stylus"));
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["points/s"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SerializePoints)->Arg(10000)->Unit(benchmark::kMillisecond);

// A clock that advances 1/240 s per pen event.
class StepClock : public host::MonotonicClock
{
public:
    qint64 NowMs() const override { return static_cast<qint64>(std::floor(ticks * 1000.0 / 240.0)); }
    qint64 ticks = 0;
};

// One 240 Hz stroke of range(0) pen events (a 2-second stroke by default):
// every event is a tablet move followed by the synchronous repaint it asks
// for, as a window system would deliver them. The pad redraws its whole
// point list each time, so later events of a stroke cost more; the figure is
// the mean over the stroke.
void BM_PenEventWithRepaint(benchmark::State& state)
{
    // Made and gone within the run: a device that outlives the application
    // object crashes the process at exit.
    const QPointingDevice pen(QStringLiteral("bench pen"), 9001, QInputDevice::DeviceType::Stylus,
                                     QPointingDevice::PointerType::Pen,
                                     QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
    auto clock = std::make_shared<StepClock>();
    host::InkPresenter pad(nullptr, clock);
    pad.resize(800, 300);
    pad.show();
    QCoreApplication::processEvents();

    const int events = static_cast<int>(state.range(0));
    auto send = [&](QEvent::Type type, int i) {
        const QPointF pos(20 + i * 760.0 / events, 150 + 100 * std::sin(i / 15.0));
        QTabletEvent event(type, &pen, pos, pad.mapToGlobal(pos), 0.6, 0, 0, 0, 0, 0, Qt::NoModifier,
                           type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                           type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
        QApplication::sendEvent(&pad, &event);
        pad.repaint();
        ++clock->ticks;
    };
    for (auto _ : state) {
        pad.ClearInk();
        send(QEvent::TabletPress, 0);
        for (int i = 1; i < events - 1; ++i)
            send(QEvent::TabletMove, i);
        send(QEvent::TabletRelease, events - 1);
    }
    // Seconds per (events x 10^-6): the figure is microseconds per pen event.
    state.counters["us/event"] = benchmark::Counter(double(state.iterations()) * events * 1e-6,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PenEventWithRepaint)->Arg(480)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
