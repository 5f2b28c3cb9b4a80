// Showing an answer of 1,000 documents in the embedded document list and
// scrolling through it, on the offscreen platform at 1280x800.
//   bench_lists --benchmark_filter=ShowDocuments   (ms from the answer to the first paint)
//   bench_lists --benchmark_filter=ScrollStep      (ms per scroll step of 120 pixels, painted)
// The Eager variants build every cell at once (no uniform rows), for reference.

#include "app/pages/lists/DocumentListView.h"
#include "app/viewmodels/DocumentListViewModel.h"
#include "platform/ui/ListView.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int documents = 1000;
constexpr int scrollPixels = 120;

// Collects the rows in a plain list first and hands them over with a single AddRange.
std::shared_ptr<penmark::DocumentListItems> answer()
{
    QList<penmark::DocumentListItem> rows;
    for (int i = 0; i < documents; ++i) {
        penmark::DocumentListItem row;
        row.SetNumber1(i);
        row.SetText1(QStringLiteral("Contract %1.pdf").arg(i));
        row.SetText2(QStringLiteral("Sender %1").arg(i % 17));
        row.SetText3(QStringLiteral("REF-%1").arg(i));
        row.SetText4(QStringLiteral("Open"));
        // Days run from 1 to 28 and start again, so each date is valid: row 27 gets day 28, row 28
        // day 1.
        row.SetDate(QDateTime(QDate(2024, 1, 1 + i % 28), QTime(9, 30)));
        row.SetFlag1(true);
        row.SetFlag2(i % 2 == 0);
        row.SetNumber3(1000 + i);
        rows.append(row);
    }
    auto items = std::make_shared<penmark::DocumentListItems>();
    items->AddRange(rows);
    return items;
}

// The view inside a scrolling window, as the root page holds it.
struct Window
{
    // Mode 1 shows rows and mode 0 tiles. The events are processed at the end so that the empty
    // window is laid out before a caller starts timing.
    explicit Window(int mode, bool eager)
    {
        scroller.setWidgetResizable(true);
        view = new penmark::DocumentListView;
        if (eager) {
            // A height of 0 switches off uniform rows, so every cell is built at once.
            view->RowList->SetRowHeight(0);
            view->TileList->SetRowHeight(0);
        }
        // The scroll area takes ownership of the view here, which is why the raw pointer is never
        // deleted.
        scroller.setWidget(view);
        scroller.resize(1280, 800);
        scroller.show();
        view->SetLayout(mode);
        QApplication::processEvents();
    }

    // Puts the items into the view model and applies the current layout mode again. repaint()
    // paints before it returns, whereas update() would only queue the paint and leave it out of
    // the measured time.
    void Show(std::shared_ptr<penmark::DocumentListItems> items)
    {
        view->ViewModel->SetItems(std::move(items));
        view->SetLayout(view->LayoutMode());
        scroller.repaint();
    }

    QScrollArea scroller;
    penmark::DocumentListView* view;
};

// Needs a new window per iteration, because a first paint happens once per window. Building and
// destroying it is kept out of the timing; the items are shared by all iterations.
void showDocuments(benchmark::State& state, int mode, bool eager)
{
    const auto items = answer();
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>(mode, eager);
        state.ResumeTiming();
        window->Show(items);
        state.PauseTiming();
        window.reset();
        // Handles events left over from the closed window while the clock is stopped, so the next
        // iteration does not pay for them.
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// Keeps one filled window for the whole run, so only the move and its paint are timed.
void scrollStep(benchmark::State& state, int mode, bool eager)
{
    Window window(mode, eager);
    window.Show(answer());
    QScrollBar* bar = window.scroller.verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + scrollPixels;
        // Returns to the top instead of stopping at the end, where further steps would move
        // nothing. With a maximum of 1000, a step from 960 would reach 1080 and so goes to 0.
        bar->setValue(next > bar->maximum() ? 0 : next);
        window.scroller.repaint();
    }
}

void BM_ShowDocumentsRows(benchmark::State& state) { showDocuments(state, 1, false); }
void BM_ShowDocumentsTiles(benchmark::State& state) { showDocuments(state, 0, false); }
void BM_ShowDocumentsRowsEager(benchmark::State& state) { showDocuments(state, 1, true); }
void BM_ScrollStepRows(benchmark::State& state) { scrollStep(state, 1, false); }
void BM_ScrollStepTiles(benchmark::State& state) { scrollStep(state, 0, false); }

// A fixed count limits the run, since the paused window building does not count towards the time
// the library otherwise uses to choose the iterations.
BENCHMARK(BM_ShowDocumentsRows)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ShowDocumentsTiles)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ShowDocumentsRowsEager)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScrollStepRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollStepTiles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object is made, because that is when Qt picks its
    // platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
