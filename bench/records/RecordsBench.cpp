// Request-text parsing throughput and reading every stored request.
//   bench_records --benchmark_filter=ParseGzipRequest   (bytes_per_second: request text MB/s)
//   bench_records --benchmark_filter=GetAll             (ms per GetAll of 10,000 records)

#include "app/foundation/IDataPathProvider.h"
#include "app/foundation/LocalDatabase.h"
#include "app/foundation/RequestHolder.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "support/Gzip.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

// A request with a document of random content and 500 signing items, whose
// gzip-compressed Base64 request text is about 1 MB.
QString oneMegabyteRequest()
{
    QByteArray content(700 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(42);
    generator.fillRange(reinterpret_cast<quint32*>(content.data()), content.size() / 4);
    QByteArray xml = "<?xml version=\"1.0\"?><SigningRequest><RequestId>R</RequestId><Kind>Sign</Kind>"
                     "<Document><FileName>a.pdf</FileName><Content>"
        + content.toBase64() + "</Content></Document><Items>";
    for (int i = 0; i < 500; ++i) {
        xml += QStringLiteral("<Item><RequestId>ITEM-%1</RequestId><PageNumber>%2</PageNumber><StampX>90</StampX>"
                              "<StampY>700</StampY><Caption>Caption %1</Caption><Signer>Signer %1</Signer>"
                              "<Role>role</Role><ItemReference>box-%1</ItemReference><StampScale>0.5</StampScale>"
                              "</Item>")
                   .arg(i)
                   .arg(i % 9 + 1)
                   .toUtf8();
    }
    xml += "</Items></SigningRequest>";
    return QString::fromLatin1(penmark::test::Gzip(xml, 6).toBase64());
}

void BM_ParseGzipRequest(benchmark::State& state)
{
    const QString text = oneMegabyteRequest();
    for (auto _ : state) {
        penmark::RequestHolder holder(text);
        benchmark::DoNotOptimize(holder);
        if (!holder.Definition().Request())
            state.SkipWithError("the request did not parse");
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["request_text_bytes"] = double(text.size());
}
BENCHMARK(BM_ParseGzipRequest)->Unit(benchmark::kMillisecond);

class FixedPath : public penmark::IDataPathProvider
{
public:
    explicit FixedPath(QString path) : m_path(std::move(path)) {}
    QString GetDataFolderPath() override { return m_path; }

private:
    QString m_path;
};

void BM_GetAll(benchmark::State& state)
{
    QTemporaryDir dir;
    FixedPath host(dir.filePath(QStringLiteral("requests.db")));
    penmark::LocalDatabase db(host);
    const QString job(1500, QLatin1Char('J'));
    for (int i = 0; i < state.range(0); ++i) {
        penmark::StoredRequest record;
        record.SetKey(QStringLiteral("key-%1").arg(i));
        record.SetLabel(QStringLiteral("Request %1").arg(i));
        record.SetJobData(job);
        record.SetPageData(job);
        record.SetSecondFlag(true);
        record.SetEntries(QStringList{QStringLiteral("{\"Value175\":\"ITEM-%1\",\"Value178\":7}").arg(i)});
        db.Save(record);
    }
    for (auto _ : state) {
        const auto all = db.GetAll();
        if (all.size() != state.range(0))
            state.SkipWithError("records are missing");
        benchmark::DoNotOptimize(all);
    }
}
BENCHMARK(BM_GetAll)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
