// Reading a request text and reading every stored request, each beside a bare
// pass over the same data that does only what cannot be avoided; the counter
// vs_bare is the median time of ours over the median time of the bare pass,
// measured in turns in the same run. Both sides run with the memory
// allocator as the application runs with it: its settings are not tuned here,
// as they change how much each side pays for the memory it frees.
//   bench_records --benchmark_filter=ParseGzipRequest   (bytes_per_second: request text MB/s)
//   bench_records --benchmark_filter=GetAll             (ms per GetAll of 10,000 records)
//   bench_records --benchmark_filter=RefuseInflatingLink (ms until a 60 MiB field is refused)

#include "app/foundation/LocalDatabase.h"
#include "app/foundation/RequestHolder.h"
#include "deployment/DatabaseTexts.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "support/FixedDataPath.h"
#include "support/Gzip.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace {

// The median time of `work` over that of `reference`, the two run in turns.
double ratioOfMedians(const std::function<void()>& work, const std::function<void()>& reference)
{
    std::vector<double> ours;
    std::vector<double> bare;
    const auto time = [](const std::function<void()>& f) {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (int round = 0; round < 11; ++round) {
        ours.push_back(time(work));
        bare.push_back(time(reference));
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    return median(ours) / median(bare);
}

// ---- Request text ----------------------------------------------------------------------------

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

void parseRequest(const QString& text, benchmark::State& state)
{
    penmark::RequestHolder holder(text);
    if (!holder.Definition().Request())
        state.SkipWithError("the request did not parse");
    benchmark::DoNotOptimize(holder);
}

// What any reader of the text must do: Base64 decode, inflate, and a token
// loop over the XML that copies every text.
void bareRequestPass(const QString& text)
{
    const QByteArray compressed = QByteArray::fromBase64(text.toLatin1());
    z_stream stream{};
    inflateInit2(&stream, 15 + 32);
    QByteArray xml;
    char buffer[256 * 1024];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        xml.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
    }
    inflateEnd(&stream);
    // Handed to the reader in pieces: Qt's reader takes far longer (about
    // 2.5 times here) for the same text in one piece.
    constexpr qsizetype Piece = 64 * 1024;
    QXmlStreamReader reader;
    qsizetype fed = 0;
    for (;;) {
        const auto type = reader.readNext();
        if (type == QXmlStreamReader::Invalid && reader.error() == QXmlStreamReader::PrematureEndOfDocumentError
            && fed < xml.size()) {
            reader.addData(QByteArray::fromRawData(xml.constData() + fed, std::min(Piece, xml.size() - fed)));
            fed += Piece;
            continue;
        }
        if (type == QXmlStreamReader::Invalid || type == QXmlStreamReader::EndDocument)
            break;
        if (type == QXmlStreamReader::Characters) {
            QString copy = reader.text().toString();
            benchmark::DoNotOptimize(copy);
        }
    }
}

void BM_ParseGzipRequest(benchmark::State& state)
{
    const QString text = oneMegabyteRequest();
    for (auto _ : state)
        parseRequest(text, state);
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["request_text_bytes"] = double(text.size());
    state.counters["vs_bare"] = ratioOfMedians([&] { parseRequest(text, state); }, [&] { bareRequestPass(text); });
}
BENCHMARK(BM_ParseGzipRequest)->Unit(benchmark::kMillisecond);

void BM_ParseGzipRequestBare(benchmark::State& state)
{
    const QString text = oneMegabyteRequest();
    for (auto _ : state)
        bareRequestPass(text);
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ParseGzipRequestBare)->Unit(benchmark::kMillisecond);

// A link of 81 KB whose request inflates to 60 MiB inside one field: the
// time until it is refused at the field's bound (the goal: within a second).
void BM_RefuseInflatingLink(benchmark::State& state)
{
    const QString text = QString::fromLatin1(
        penmark::test::GzipRepeated("<?xml version=\"1.0\"?><SigningRequest><RequestId>", QByteArray(1024 * 1024, 'A'),
                                    60, "</RequestId></SigningRequest>")
            .toBase64());
    for (auto _ : state) {
        const penmark::RequestHolder holder(text);
        if (holder.Definition().Request()) {
            state.SkipWithError("the link was accepted");
            break;
        }
    }
    state.counters["link_bytes"] = double(text.size());
}
BENCHMARK(BM_RefuseInflatingLink)->Unit(benchmark::kMillisecond);

// ---- Stored requests -------------------------------------------------------------------------

void fill(penmark::LocalDatabase& db, qint64 count)
{
    const QString job(1500, QLatin1Char('J'));
    for (qint64 i = 0; i < count; ++i) {
        penmark::StoredRequest record;
        record.SetKey(QStringLiteral("key-%1").arg(i));
        record.SetLabel(QStringLiteral("Request %1").arg(i));
        record.SetJobData(job);
        record.SetPageData(job);
        record.SetSecondFlag(true);
        record.SetEntries(QStringList{QStringLiteral("{\"Value175\":\"ITEM-%1\",\"Value178\":7}").arg(i)});
        db.Save(record);
    }
}

void getAll(const penmark::LocalDatabase& db, qint64 count, benchmark::State& state)
{
    const auto all = db.GetAll();
    if (all.size() != count)
        state.SkipWithError("records are missing");
    benchmark::DoNotOptimize(all);
}

// What any reader of the stored requests must do: select the same rows,
// parse each one's JSON and keep what it read, as GetAll keeps its records.
void bareGetAll(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.exec(QStringLiteral("SELECT Document FROM \"%1\" ORDER BY rowid")
                   .arg(penmark::deployment::database::StoredRequestCollection));
    QList<QJsonObject> objects;
    while (query.next())
        objects.append(QJsonDocument::fromJson(query.value(0).toByteArray()).object());
    benchmark::DoNotOptimize(objects);
}

// A second connection to the file, set up for reading as LocalDatabase's is.
QSqlDatabase bareConnection(const QString& path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-bare"));
    db.setDatabaseName(path);
    db.open();
    QSqlQuery(db).exec(QStringLiteral("PRAGMA mmap_size=268435456"));
    return db;
}

void BM_GetAll(benchmark::State& state)
{
    QTemporaryDir dir;
    penmark::test::FixedDataPath host(dir.filePath(QString(penmark::deployment::database::FileName)));
    penmark::LocalDatabase db(host);
    fill(db, state.range(0));
    for (auto _ : state)
        getAll(db, state.range(0), state);

    QSqlDatabase bare = bareConnection(host.GetDataFolderPath());
    state.counters["vs_bare"] = ratioOfMedians([&] { getAll(db, state.range(0), state); }, [&] { bareGetAll(bare); });
    bare.close();
    bare = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench-bare"));
}
BENCHMARK(BM_GetAll)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_GetAllBare(benchmark::State& state)
{
    QTemporaryDir dir;
    penmark::test::FixedDataPath host(dir.filePath(QString(penmark::deployment::database::FileName)));
    {
        penmark::LocalDatabase db(host);
        fill(db, state.range(0));
    }
    {
        QSqlDatabase bare = bareConnection(host.GetDataFolderPath());
        for (auto _ : state)
            bareGetAll(bare);
        bare.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-bare"));
}
BENCHMARK(BM_GetAllBare)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
