// A SOAP round trip of a 1,000-item request to the local peer over HTTPS on
// loopback, and its parts:
//   BM_RoundTrip      the whole call through the task wrapper (calls/s)
//   BM_WriteEnvelope  building the request envelope alone
//   BM_ReadAnswer     reading the answer envelope alone
//   BM_LoopbackPost   a bare POST of the same bytes to the same peer (the
//                     transport's floor: TLS, HTTP, loopback, the peer)
// The envelope work's share of a call is (WriteEnvelope + ReadAnswer) /
// RoundTrip.

#include "deployment/ServiceTexts.h"
#include "peer/LocalPeer.h"
#include "peer/SoapAnswers.h"
#include "platform/soap/SoapEnvelope.h"
#include "service_client/clients/Service1Channel.h"
#include "service_client/clients/Service1TaskWrapper.h"
#include "support/RunTask.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace penmark;

namespace {

// Number of child records in the request; with the fixed-size byte fields below it sets how large
// the envelope gets.
constexpr int Items = 1000;

// Builds the same record on each call, with constant filler and no clock or random source, so
// BM_RoundTrip, BM_WriteEnvelope and BM_LoopbackPost work on equal content.
std::shared_ptr<Service1Record18> request()
{
    auto record = std::make_shared<Service1Record18>();
    record->SetValue155(QByteArray(256, 'k'));
    auto header = std::make_shared<Service1RequestHeader>();
    header->SetValue012(QStringLiteral("device"));
    header->SetTimestamp(QStringLiteral("2024-03-05 14:30:15"));
    header->SetSignature(QByteArray(256, 's'));
    record->SetHeader(header);
    auto documents = std::make_shared<soap::RecordList<Service1Record20>>();
    for (int i = 0; i < Items; ++i) {
        auto document = std::make_shared<Service1Record20>();
        document->SetValue173(QStringLiteral("log line %1 of the device").arg(i));
        // The fill byte is the low eight bits of the index, so it repeats after 256 records: item
        // 256 is filled like item 0. The two byte fields below start one and two further on, so
        // the three differ within a record.
        document->SetValue174(QByteArray(48, char(i)));
        document->SetValue175(QStringLiteral("ITEM-%1").arg(i));
        document->SetValue176(QByteArray(96, char(i + 1)));
        document->SetValue177(QByteArray(64, char(i + 2)));
        document->SetValue178(i % 8);
        documents->append(document);
    }
    record->SetValue168(documents);
    return record;
}

// Sent by BM_LoopbackPost alone, which sets its SOAP headers by hand.
const QString Action = QStringLiteral("urn:penmark:service1/IService1/Service1Op01");

// One peer over the whole program, answering every call with a small
// submission result.
struct Fixture
{
    // Must stay the first member: the peer's certificates are generated into this folder during
    // construction, and members are destroyed in reverse order, so the folder goes last.
    QTemporaryDir folder;
    peer::LocalPeer peer{peer::PeerCertificates::Generate(folder.path())};
    std::shared_ptr<Service1Record18> sent = request();
    // Serves twice: the route returns it for each POST, and BM_ReadAnswer parses its Body
    // directly. The true in Value216 is what BM_RoundTrip checks to tell a successful call.
    peer::PeerResponse answer = peer::SoapAnswers::Result(
        QStringLiteral("Service1Op01"), deployment::Service1Namespace,
        QStringLiteral("<Document>AAECAw==</Document><Value216>true</Value216>"), deployment::Service1ContractNamespace);

    Fixture()
    {
        peer.Start();
        // The handler captures this, so the fixture must stay at one address for as long as the
        // peer runs; the static in Get() keeps it there.
        peer.AddRoute({"POST", {}, {}, [this](const peer::PeerRequest&) { return answer; }});
    }

    std::shared_ptr<soap::BasicHttpBinding> binding() const
    {
        auto binding = std::make_shared<soap::BasicHttpBinding>(soap::BasicHttpSecurityMode::Transport);
        // The CA was generated for this run, so it has to be handed over explicitly for the peer's
        // certificate to verify.
        binding->CaCertificates = {peer.Certificates().Ca()};
        // 1 << 24 is 16,777,216 bytes, far above the short answer, so neither limit comes into
        // play.
        binding->MaxReceivedMessageSize = 1 << 24;
        binding->MaxBufferSize = 1 << 24;
        return binding;
    }

    static Fixture& Get()
    {
        // Built on the first call, which the benchmarks make before their timed loops, so
        // generating certificates and starting the peer is not measured.
        static Fixture fixture;
        return fixture;
    }
};

void BM_RoundTrip(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    Service1TaskWrapper wrapper(std::make_shared<Service1Client>(
        f.binding(), soap::EndpointAddress(f.peer.Address(QStringLiteral("/Service1.svc")).toString())));
    for (auto _ : state) {
        const auto result = test::RunTask(wrapper.Service1Op01TaskAsync(f.sent));
        if (!result || !result->Value216())
            state.SkipWithError("the call did not succeed");
        // Dropped in each round so that recorded requests, each holding a large body, do not pile
        // up over the iterations.
        f.peer.ClearRequests();
    }
    state.counters["calls_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Written once more after the loop, so finding the size adds nothing to the measured time.
    state.counters["request_bytes"] = double(soap::SoapEnvelope::WriteRequest(
        deployment::Service1Namespace, Service1Channel::Description().Operation(QStringLiteral("Service1Op01")),
        {std::shared_ptr<soap::DataContract>(f.sent)}).size());
}
// Real time, because a call partly waits on sockets, which CPU time would leave out; the rate
// counter then divides by wall time too.
BENCHMARK(BM_RoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteEnvelope(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    // Looked up before the loop, as are the arguments, so only the writing is timed.
    const soap::OperationDescription& op = Service1Channel::Description().Operation(QStringLiteral("Service1Op01"));
    const QList<soap::SoapValue> arguments{std::shared_ptr<soap::DataContract>(f.sent)};
    for (auto _ : state)
        benchmark::DoNotOptimize(soap::SoapEnvelope::WriteRequest(deployment::Service1Namespace, op, arguments));
}
BENCHMARK(BM_WriteEnvelope)->Unit(benchmark::kMillisecond);

void BM_ReadAnswer(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    const soap::OperationDescription& op = Service1Channel::Description().Operation(QStringLiteral("Service1Op01"));
    soap::XmlReadOptions options;
    // A pointer into the channel's description, not a copy; it lets the reader resolve the
    // contract types named there.
    options.Known = &Service1Channel::Description().KnownTypes();
    for (auto _ : state)
        benchmark::DoNotOptimize(soap::SoapEnvelope::ReadResponse(deployment::Service1Namespace, op, f.answer.Body, options));
}
// Reported in microseconds while the other three use milliseconds, so convert before adding: 500
// here counts as 0.5 beside BM_WriteEnvelope.
BENCHMARK(BM_ReadAnswer)->Unit(benchmark::kMicrosecond);

void BM_LoopbackPost(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    const QByteArray body = soap::SoapEnvelope::WriteRequest(
        deployment::Service1Namespace, Service1Channel::Description().Operation(QStringLiteral("Service1Op01")),
        {std::shared_ptr<soap::DataContract>(f.sent)});
    // One manager for the whole loop lets Qt reuse the connection where the peer keeps it open,
    // instead of a TLS handshake per POST.
    QNetworkAccessManager manager;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates({f.peer.Certificates().Ca()});
    QNetworkRequest request(f.peer.Address(QStringLiteral("/Service1.svc")));
    request.setSslConfiguration(tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
    // SOAP 1.1 carries the action in this header as a quoted string, so the quotes are part of the
    // value.
    request.setRawHeader("SOAPAction", '"' + Action.toUtf8() + '"');
    for (auto _ : state) {
        QNetworkReply* reply = manager.post(request, body);
        bool done = false;
        QObject::connect(reply, &QNetworkReply::finished, [&done] { done = true; });
        test::WaitUntil([&done] { return done; }, 10000);
        if (reply->error() != QNetworkReply::NoError)
            state.SkipWithError("the POST failed");
        benchmark::DoNotOptimize(reply->readAll());
        // The caller owns the reply; deleteLater leaves its deletion to the event loop, which is
        // safer than deleting it amid its own signals.
        reply->deleteLater();
        f.peer.ClearRequests();
    }
    state.counters["calls_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoopbackPost)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Created before any benchmark runs, since the fixture's peer and the network manager rely on
    // a Qt application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
