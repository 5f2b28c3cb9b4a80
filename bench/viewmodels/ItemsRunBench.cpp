// The items list's processing run over many pending stored requests, with
// service operations that accept at once (no network), and the first load
// of the list.
//   bench_viewmodels --benchmark_filter=Run       (ms per run; cpu_per_record: the CPU
//                                                   time of one request, to compare
//                                                   between 1,000 and 10,000)
//   bench_viewmodels --benchmark_filter=FirstLoad (ms to list 10,000 requests)

#include "app/foundation/AppSettings.h"
#include "app/foundation/LocalDatabase.h"
#include "app/services/FakeFileService.h"
#include "app/settings/FakeDeviceService.h"
#include "app/state/AppState.h"
#include "app/viewmodels/ItemsRunServices.h"
#include "app/viewmodels/ItemsViewModel.h"
#include "app/viewmodels/StoredRequests.h"
#include "platform/ui/DependencyService.h"
#include "service_client/contracts/Service1Record45.h"
#include "service_client/contracts/Service1Record47.h"
#include "support/FixedDataPath.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace penmark;

// Takes every job and accepts every submission at once.
class AcceptingServices : public ItemsRunServices
{
public:
    QCoro::Task<std::shared_ptr<Service1Record47>> UploadJobAsync(RequestDefinition) override
    {
        auto result = std::make_shared<Service1Record47>();
        result->SetSigningItems(QStringLiteral("a2V5"));
        co_return result;
    }
    QCoro::Task<std::shared_ptr<Service1Record45>> SubmitDocumentsAsync(StoredRequest) override
    {
        auto result = std::make_shared<Service1Record45>();
        result->SetValue216(true);
        co_return result;
    }
};

// The application state of the list: a database of `count` pending
// requests in a folder of its own, a file service and settings keys.
class Environment
{
public:
    explicit Environment(int count)
        : m_path(m_dir.filePath(QStringLiteral("requests.db")))
    {
        auto device = std::make_shared<test::FakeDeviceService>();
        device->Id = QStringLiteral("device-1");
        device->SecondId = QStringLiteral("device-2");
        ui::DependencyService::Register<IDeviceInfoService>(device);
        AppSettings::ResetKeyTexts();
        auto files = std::make_shared<test::FakeFileService>();
        ui::DependencyService::Register<IFileService>(files);
        AppState::SetFileService(files);
        m_database = std::make_shared<LocalDatabase>(m_path);
        AppState::SetDatabase(m_database);
        for (int i = 0; i < count; ++i)
            m_database->Save(test::Stored(QStringLiteral("request-%1").arg(i)));
    }
    ~Environment()
    {
        AppState::SetDatabase(nullptr);
        AppState::SetFileService(nullptr);
        ui::DependencyService::Clear();
    }

private:
    QTemporaryDir m_dir;
    test::FixedDataPath m_path;
    std::shared_ptr<LocalDatabase> m_database;
};

void BM_Run(benchmark::State& state)
{
    const int count = int(state.range(0));
    const auto services = std::make_shared<AcceptingServices>();
    for (auto _ : state) {
        state.PauseTiming();
        auto environment = std::make_unique<Environment>(count);
        ItemsViewModel model;
        model.SetRunServices(services);
        state.ResumeTiming();

        model.RestartProcessing();
        while (model.IsBusy() || !model.IsListEnabled())
            QCoreApplication::processEvents();

        state.PauseTiming();
        if (!model.Items() || !model.Items()->isEmpty())
            state.SkipWithError("requests were left");
        environment.reset();
        state.ResumeTiming();
    }
    state.counters["cpu_per_record"] =
        benchmark::Counter(double(count) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Run)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FirstLoad(benchmark::State& state)
{
    const Environment environment(int(state.range(0)));
    for (auto _ : state) {
        ItemsViewModel model;
        if (!model.Items() || model.Items()->size() != state.range(0))
            state.SkipWithError("requests are missing");
        benchmark::DoNotOptimize(model.Items());
    }
}
BENCHMARK(BM_FirstLoad)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
