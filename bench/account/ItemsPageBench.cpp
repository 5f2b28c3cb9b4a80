// The items page over 1,000 stored signing requests of two documents each.
//   bench_account --benchmark_filter=ViewModelLoad  (ms: the view model reads and builds the list)
//   bench_account --benchmark_filter=PageShare      (ms: cells, layout and first paint of that list)
//   bench_account --benchmark_filter=EmptyPageShare (ms: the same page without records)
//   bench_account --benchmark_filter=ScrollStep     (ms per scroll step, painted)
// The page's share should stay within 1.1 times the same page without
// records (what a list of any length costs beyond the page's own first
// paint), and a scroll step under 16 ms.

#include "app/foundation/AppSettings.h"
#include "app/foundation/CryptoService.h"
#include "app/foundation/IDataPathProvider.h"
#include "app/foundation/LocalDatabase.h"
#include "app/foundation/RequestHolder.h"
#include "app/pages/account/ItemsPage.h"
#include "app/settings/FakeDeviceService.h"
#include "app/state/AppState.h"
#include "app/viewmodels/ItemsViewModel.h"
#include "platform/soap/DataContractJson.h"
#include "platform/ui/DependencyService.h"
#include "platform/ui/ListView.h"
#include "service_client/contracts/Service1Record17.h"
#include "service_client/contracts/Service1Record20.h"

#include <QApplication>
#include <QImage>
#include <QJsonDocument>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace penmark;

constexpr int requestCount = 1000;

class FixedPath : public IDataPathProvider
{
public:
    explicit FixedPath(QString path) : m_path(std::move(path)) {}
    QString GetDataFolderPath() override { return m_path; }

private:
    QString m_path;
};

QString protectedText(const QByteArray& utf8)
{
    return QString::fromLatin1(CryptoService().EncryptBytes(utf8, AppSettings::SecondKeyText())->toBase64());
}

// A stored request as a signing page keeps it, with two prepared documents.
StoredRequest stored(int index)
{
    const QString id = QStringLiteral("request-%1").arg(index);
    auto document = std::make_shared<Service1Record03>();
    document->SetValue024(QStringLiteral("Contract ") + id);
    document->SetFileName(id + QStringLiteral(".pdf"));
    auto job = std::make_shared<Service1Record17>();
    job->SetDocument(document);
    RequestDefinition definition;
    definition.SetText1(id);
    definition.SetRequest(job);
    RequestHolder holder;
    holder.SetDefinition(definition);
    QStringList entries;
    for (int entry = 0; entry < 2; ++entry) {
        Service1Record20 record;
        record.SetValue175(id + QStringLiteral("-item-%1").arg(entry));
        record.SetValue177(QStringLiteral("Signer %1").arg(entry).toUtf8());
        entries.append(QString::fromUtf8(soap::DataContractJson::ToJsonText(record)));
    }
    StoredRequest record;
    record.SetKey(protectedText(id.toUtf8()));
    record.SetLabel(QStringLiteral("Label ") + id);
    record.SetJobData(protectedText(soap::DataContractJson::ToJsonText(*job)));
    record.SetPageData(protectedText(QJsonDocument(holder.ToJson()).toJson(QJsonDocument::Compact)));
    record.SetEntries(entries);
    record.SetSecondFlag(true);
    return record;
}

// One database of the stored requests for the whole program.
class Store
{
public:
    Store()
        : path(dir.filePath(QStringLiteral("requests.db")))
    {
        auto device = std::make_shared<test::FakeDeviceService>();
        device->Id = QStringLiteral("device-1");
        device->SecondId = QStringLiteral("device-2");
        ui::DependencyService::Register<IDeviceInfoService>(device);
        AppSettings::ResetKeyTexts();
        database = std::make_shared<LocalDatabase>(path);
        for (int index = 0; index < requestCount; ++index)
            database->Save(stored(index));
        AppState::SetDatabase(database);
    }

    static Store& Shared()
    {
        static Store store;
        return store;
    }

    QTemporaryDir dir;
    FixedPath path;
    std::shared_ptr<LocalDatabase> database;
};

// The window the pages are shown in, made once at the desktop size, as the
// application's window stays while its pages come and go, and the image the
// page is painted into once more. Both outlive the iterations, so that what
// is measured is the page's work, not the allocator mapping a new window
// buffer each time.
struct Screen
{
    Screen()
        : image(1280, 800, QImage::Format_ARGB32_Premultiplied)
    {
        window.resize(image.size());
        window.show();
        QApplication::processEvents();
    }

    // Made on first use, gone before the application object.
    static std::unique_ptr<Screen>& Holder()
    {
        static std::unique_ptr<Screen> screen;
        return screen;
    }

    static Screen& Shared()
    {
        if (!Holder())
            Holder() = std::make_unique<Screen>();
        return *Holder();
    }

    QWidget window;
    QImage image;
};

// Shows the page filling the window and paints it once.
void showAndPaint(ItemsPage& page)
{
    Screen& screen = Screen::Shared();
    page.setParent(&screen.window);
    page.setGeometry(screen.window.rect());
    page.show();
    QApplication::processEvents();
    page.render(&screen.image);
    benchmark::DoNotOptimize(screen.image.constBits());
}

void BM_ViewModelLoad(benchmark::State& state)
{
    Store::Shared();
    for (auto _ : state) {
        ItemsViewModel model;
        if (!model.Items() || model.Items()->size() != requestCount)
            state.SkipWithError("the view model did not list every request");
        benchmark::DoNotOptimize(model.Items());
    }
}
BENCHMARK(BM_ViewModelLoad)->Unit(benchmark::kMillisecond);

void BM_PageShare(benchmark::State& state)
{
    Store::Shared();
    ItemsViewModel model;
    const std::shared_ptr<const ItemList> items = model.Items();
    for (auto _ : state) {
        ItemsPage page(nullptr);
        page.ListArea->show();
        page.RebindItems(items);
        showAndPaint(page);
        // The list builds the groups on screen; its height stands for every request.
        if (page.ItemsList->Cells().isEmpty() || page.ItemsList->ContentHeight() < requestCount)
            state.SkipWithError("the page did not show the requests");
        state.PauseTiming();
        page.hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PageShare)->Unit(benchmark::kMillisecond);

// The floor of the page's share: the same page without records, shown and painted.
void BM_EmptyPageShare(benchmark::State& state)
{
    const auto none = std::make_shared<const ItemList>();
    for (auto _ : state) {
        ItemsPage page(nullptr);
        page.ListArea->show();
        page.RebindItems(none);
        showAndPaint(page);
        state.PauseTiming();
        page.hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EmptyPageShare)->Unit(benchmark::kMillisecond);

void BM_ScrollStep(benchmark::State& state)
{
    Store::Shared();
    ItemsViewModel model;
    ItemsPage page(nullptr);
    page.ListArea->show();
    page.RebindItems(model.Items());
    showAndPaint(page);
    QScrollBar* bar = page.ItemsList->verticalScrollBar();
    QWidget* viewport = page.ItemsList->viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        int next = bar->value() + 3 * bar->singleStep();
        if (next > bar->maximum())
            next = 0;
        bar->setValue(next);
        QApplication::processEvents();
        viewport->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data;
    qputenv("PENMARK_DATA_DIR", data.path().toUtf8());
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Screen::Holder().reset();
    return 0;
}
