// Stamping one signature into a generated 50 MB, 500-page document the way the
// signing pages do (through the desktop file service: the file compared with
// the document shown, which the page holds in memory, the update made from
// those bytes, written after a kernel copy of the file with an atomic replace
// and appended to the page's bytes), three ways:
// - BM_IncrementalStamp: our incremental update (SignatureStamper);
// - BM_QpdfFullRewrite: qpdf reads the document, adds the same stamp and
//   writes the whole document;
// - BM_CopyFloor: the least a stamping that checks the file and keeps the
//   original bytes costs: the file read once and compared with the shown
//   document, then a kernel copy of it (copy_file_range) plus the appended
//   bytes.
// Every way ends with fsync and rename. The three run in turns, repeated
// (random interleaving, so that the load of a shared machine falls on all of
// them alike), and the report takes their medians.
// BM_PeakResident stamps once in a fresh child process and reads its peak
// resident size (VmHWM), against the size of the document; a child that only
// starts up, one that only reads the document as the signing page holds it
// and one that does qpdf's rewrite are measured beside it.
#include "LargeDocument.h"

#include "app/signing/SignatureStamper.h"
#include "host/AppDataFiles.h"
#include "platform/core/DataFolder.h"
#include "service_client/contracts/Service1Record17.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

using namespace penmark;

namespace {

constexpr int PageCount = 500;
constexpr int BytesPerPage = 100 * 1024;
constexpr int StampedPage = 250; // counted from 1
const QString DocumentName = QStringLiteral("large.pdf");

QByteArray signaturePng()
{
    QImage image(600, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::darkBlue, 4));
    for (int i = 0; i < 12; ++i)
        painter.drawLine(30 + i * 45, 150 - (i % 3) * 40, 60 + i * 45, 60 + (i % 4) * 25);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("read");
    return file.readAll();
}

// Copies `from` into a new file beside `to` in the kernel, appends `extra`,
// flushes it to disk and renames it over `to`.
void copyReplace(const QString& from, const QString& to, const QByteArray& extra)
{
    const QByteArray temporary = QFile::encodeName(to) + ".copy";
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (in < 0 || out < 0)
        throw std::runtime_error("open");
    for (;;) {
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (copied < 0)
            throw std::runtime_error("copy_file_range");
        if (copied == 0)
            break;
    }
    if (!extra.isEmpty() && ::write(out, extra.constData(), size_t(extra.size())) != extra.size())
        throw std::runtime_error("write");
    if (::fsync(out) != 0 || ::close(out) != 0 || ::close(in) != 0)
        throw std::runtime_error("fsync");
    if (std::rename(temporary.constData(), QFile::encodeName(to).constData()) != 0)
        throw std::runtime_error("rename");
}

// The job and item the signing page would hand over, and the signature image.
struct StampJob
{
    QByteArray png = signaturePng();
    Service1Record17 job;
    std::shared_ptr<Service1Record06> item = std::make_shared<Service1Record06>();

    StampJob()
    {
        auto document = std::make_shared<Service1Record03>();
        document->SetFileName(DocumentName);
        job.SetDocument(document);
        item->SetPageNumber(StampedPage);
        item->SetStampScale(0.5f);
        item->SetStampX(300);
        item->SetStampY(80);
    }

    // Through the desktop file service, from and to the data folder: `shown`
    // is the document as the signing page holds it (read from the file,
    // held nowhere else), and becomes the stamped document.
    void Stamp(QByteArray& shown) const
    {
        host::AppDataFiles files;
        SignatureStamper::StampSignature(job, *item, png, shown, &files, StampSizeRule::GivenSize);
    }

    // The same stamp, in user space, for the qpdf rewrite (page 792 high).
    static QRectF UserRect() { return QRectF(300, 80, 300, 100); }
};

struct Setup
{
    QTemporaryDir folder;
    QString original; // generated once, never changed
    QString stored;   // the job's document in the file service's folder
    StampJob stamp;
    QByteArray shown; // the original, as the signing page holds it
    qint64 documentSize = 0;
    qint64 appended = 0; // what one incremental stamp adds

    Setup()
    {
        qputenv("PENMARK_DATA_DIR", QFile::encodeName(folder.path()));
        original = folder.filePath(QStringLiteral("original.pdf"));
        DataFolder::Ensure(host::AppDataFiles::FilesFolder());
        stored = QDir(host::AppDataFiles::FilesFolder()).filePath(DocumentName);
    }

    void Generate()
    {
        std::fprintf(stderr, "Generating a %d-page document in %s ...\n", PageCount, qPrintable(folder.path()));
        bench::WriteLargeDocument(original, PageCount, BytesPerPage);
        documentSize = QFileInfo(original).size();
        shown = readWhole(original);
        Restore();
        QByteArray stamped = pageCopy();
        stamp.Stamp(stamped);
        appended = stamped.size() - documentSize;
        Restore();
    }

    // Puts the original document back, outside the timed part.
    void Restore() { copyReplace(original, stored, {}); }

    // The shown document in a buffer of its own, as a signing page holds it.
    QByteArray pageCopy() const { return QByteArray(shown.constData(), shown.size()); }
};

Setup* setup = nullptr;

void BM_IncrementalStamp(benchmark::State& state)
{
    QByteArray document;
    for (auto _ : state) {
        state.PauseTiming();
        setup->Restore();
        document = setup->pageCopy();
        state.ResumeTiming();
        setup->stamp.Stamp(document);
        benchmark::DoNotOptimize(document.constData());
    }
    state.counters["appended_bytes"] = double(setup->appended);
}

void BM_QpdfFullRewrite(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        setup->Restore();
        state.ResumeTiming();
        bench::StampWithQpdfRewrite(setup->stored, StampedPage - 1, setup->stamp.png, StampJob::UserRect());
    }
}

// True when the file at `path` holds exactly `expected`: read once, through
// one block, as a stamping compares the file with the shown document.
bool holds(const QString& path, const QByteArray& expected)
{
    const int in = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw std::runtime_error("open");
    std::vector<char> block(std::size_t(256) << 10);
    qint64 done = 0;
    bool same = true;
    for (;;) {
        const ssize_t got = ::read(in, block.data(), block.size());
        if (got < 0)
            throw std::runtime_error("read");
        if (got == 0)
            break;
        same = same && done + got <= expected.size() &&
               std::memcmp(block.data(), expected.constData() + done, std::size_t(got)) == 0;
        done += got;
    }
    ::close(in);
    return same && done == expected.size();
}

void BM_CopyFloor(benchmark::State& state)
{
    const QByteArray appended(qsizetype(setup->appended), 'x');
    for (auto _ : state) {
        state.PauseTiming();
        setup->Restore();
        state.ResumeTiming();
        if (!holds(setup->stored, setup->shown))
            throw std::runtime_error("compare");
        copyReplace(setup->stored, setup->stored, appended);
    }
}

// The peak resident size of this process image in KiB (VmHWM: counted
// from exec, so nothing of the parent it was forked from).
long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// One stamping in a new process, which prints its peak resident size.
long childPeakKiB(const char* mode)
{
    const QByteArray self = QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    FILE* pipe = popen(("'" + self + "' --stamp-once " + mode).constData(), "r");
    if (!pipe)
        return -1;
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    return pclose(pipe) == 0 && read ? std::atol(line) : -1;
}

// The child's part: the parent's data folder comes with the environment.
int stampOnce(const char* mode)
{
    const StampJob once;
    const QString stored = QDir(host::AppDataFiles::FilesFolder()).filePath(DocumentName);
    QByteArray shown;
    if (std::strcmp(mode, "shown") == 0 || std::strcmp(mode, "incremental") == 0)
        shown = readWhole(stored);
    if (std::strcmp(mode, "incremental") == 0)
        once.Stamp(shown);
    else if (std::strcmp(mode, "qpdf") == 0)
        bench::StampWithQpdfRewrite(stored, StampedPage - 1, once.png, StampJob::UserRect());
    std::printf("%ld\n", peakKiB());
    return 0;
}

// The peak resident size of one stamping in a fresh process, per byte of the
// document; the same for a process that only starts up (what the program
// costs before it reads anything), for one that only holds the document as
// the signing page does before it stamps, and for qpdf's rewrite.
void BM_PeakResident(benchmark::State& state)
{
    long idle = -1, shown = -1, stamp = -1, qpdf = -1;
    for (auto _ : state) {
        setup->Restore();
        idle = childPeakKiB("none");
        shown = childPeakKiB("shown");
        stamp = childPeakKiB("incremental");
        setup->Restore();
        qpdf = childPeakKiB("qpdf");
    }
    const double documentKiB = double(setup->documentSize) / 1024.0;
    if (idle < 0 || shown < 0 || stamp < 0 || qpdf < 0) {
        state.SkipWithError("a child process failed");
        return;
    }
    state.counters["stamp_per_size"] = double(stamp) / documentKiB;
    state.counters["stamp_beyond_startup_per_size"] = double(stamp - idle) / documentKiB;
    state.counters["startup_per_size"] = double(idle) / documentKiB;
    state.counters["stamp_beyond_shown_per_size"] = double(stamp - shown) / documentKiB;
    state.counters["qpdf_per_size"] = double(qpdf) / documentKiB;
}

BENCHMARK(BM_IncrementalStamp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(15);
BENCHMARK(BM_QpdfFullRewrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_CopyFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(15);
BENCHMARK(BM_PeakResident)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--stamp-once") == 0)
        return stampOnce(argv[2]);
    // The ways take turns unless the command line says otherwise.
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    Setup shared;
    setup = &shared;
    shared.Generate();
    std::fprintf(stderr, "Document: %lld bytes, %d pages; one stamp appends %lld bytes.\n",
                 static_cast<long long>(shared.documentSize), PageCount, static_cast<long long>(shared.appended));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
