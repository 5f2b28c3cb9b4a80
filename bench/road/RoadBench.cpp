// The whole signing road against the local peer, from the link to the
// completed signing page, with the pen input synthesized (SigningRoad), cut
// into its steps (RoadSteps):
//   BM_SigningRoad   one road per iteration. Its time is the road's work,
//                    from the request read to the completed page; the root
//                    page's fixed settling pause before it reads a request
//                    is left out and shown as pause_ms. Counters: each
//                    step's milliseconds per road. The machine has no
//                    position source.
//   BM_SigningRoadSilentSource  the same with a position source that never
//                    answers.
//   BM_BareRequests  every HTTP request of the last road sent again, in
//                    order, bare to the same peer over one kept-alive
//                    connection (BareReplay): the transport's floor under
//                    the road. Counters: the floor of each step that talks
//                    to the peer (start, fetch, submit).
//   BM_BareRequestsFresh  the same over a new connection per request, TLS
//                    handshake included.
// The steps that never touch the network (open, capture, check, build,
// next, finish) have no such floor: their figures stand alone.
#include "BareReplay.h"
#include "SigningRoad.h"

#include <QApplication>
#include <QMap>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

using namespace penmark::bench;

namespace {

constexpr int Roads = 3;

// One road for the whole program, made (and driven once, unmeasured) on
// first use, and gone before the application object.
std::unique_ptr<SigningRoad>& roadHolder()
{
    static std::unique_ptr<SigningRoad> road;
    return road;
}

SigningRoad& road()
{
    static std::optional<std::string> failure;
    auto& road = roadHolder();
    if (failure)
        throw std::runtime_error(*failure);
    if (!road) {
        try {
            road = std::make_unique<SigningRoad>();
            road->Run();
        } catch (const std::exception& error) {
            failure = error.what();
            throw;
        }
    }
    return *road;
}

void stepCounters(benchmark::State& state, const QMap<QString, double>& totalMs)
{
    for (const QString& step : RoadSteps::Names)
        state.counters[(step + QStringLiteral("_ms")).toStdString()] =
            benchmark::Counter(totalMs.value(step), benchmark::Counter::kAvgIterations);
}

void signingRoad(benchmark::State& state, SigningRoad::Location location)
{
    QMap<QString, double> totalMs;
    try {
        SigningRoad& signing = road();
        signing.SetLocation(location);
        for (auto _ : state) {
            const RoadSteps steps = signing.Run();
            state.SetIterationTime(steps.WorkMs() / 1e3);
            for (const QString& step : RoadSteps::Names)
                totalMs[step] += steps.Ms(step);
        }
        state.counters["requests"] = double(signing.Requests().size());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    stepCounters(state, totalMs);
}

void BM_SigningRoad(benchmark::State& state)
{
    signingRoad(state, SigningRoad::Location::NoSource);
}
BENCHMARK(BM_SigningRoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Roads);

void BM_SigningRoadSilentSource(benchmark::State& state)
{
    signingRoad(state, SigningRoad::Location::SilentSource);
}
BENCHMARK(BM_SigningRoadSilentSource)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Roads);

void bareRequests(benchmark::State& state, BareReplay::Connection connection)
{
    QMap<QString, double> totalMs;
    try {
        SigningRoad& signing = road();
        if (signing.Requests().isEmpty())
            throw std::runtime_error("the road sent no requests");
        BareReplay replay(signing.Peer().BaseAddress(), signing.Peer().Certificates().Ca(), connection);
        // Once unmeasured: the first connection and the TLS library warm.
        for (const SigningRoad::SentRequest& sent : signing.Requests())
            replay.Send(sent.Request);
        for (auto _ : state) {
            qint64 allNs = 0;
            for (const SigningRoad::SentRequest& sent : signing.Requests()) {
                const qint64 ns = replay.Send(sent.Request);
                allNs += ns;
                totalMs[sent.Step] += double(ns) / 1e6;
            }
            state.SetIterationTime(double(allNs) / 1e9);
        }
        state.counters["requests"] = double(signing.Requests().size());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    stepCounters(state, totalMs);
}

void BM_BareRequests(benchmark::State& state)
{
    bareRequests(state, BareReplay::Connection::KeptAlive);
}
BENCHMARK(BM_BareRequests)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Roads);

void BM_BareRequestsFresh(benchmark::State& state)
{
    bareRequests(state, BareReplay::Connection::Fresh);
}
BENCHMARK(BM_BareRequestsFresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Roads);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("penmark-bench"));
    QApplication::setApplicationName(QStringLiteral("penmark-bench"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    roadHolder().reset();
    return 0;
}
