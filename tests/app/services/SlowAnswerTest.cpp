// Answers that come too slowly or not whole, for each client that reads HTTP
// answers: the request endpoint client, the JSON command client and a SOAP
// channel. A call ends at its deadline however slowly its answer trickles in,
// and an answer whose body did not arrive whole is never taken, whatever its
// status; a request run over such an endpoint ends in its failure alert.
#include "app/pages/WorkflowPeerFixture.h"
#include "app/foundation/AppLog.h"
#include "app/pages/requests/WorkflowTexts.h"
#include "app/services/HeaderHttpClient.h"
#include "app/services/RestServiceClient.h"
#include "deployment/RequestEndpointTexts.h"
#include "peer/CommandService.h"
#include "support/Gzip.h"

#include <QJsonObject>

#include <functional>

using namespace penmark;
using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

QCoro::Task<QString> callEndpoint(QString address, milliseconds deadline)
{
    const auto client = std::make_shared<HeaderHttpClient>(address);
    client->SetTimeout(deadline);
    // The empty text: the endpoint accepted.
    co_return co_await client->Request04Async(QStringLiteral("r-1"));
}

QCoro::Task<QString> callCommand(QString address, milliseconds deadline)
{
    RestServiceClient client;
    client.SetBaseAddress(address);
    client.SetTimeout(deadline);
    CommandRecord command;
    command.SetName(QStringLiteral("CountDocuments"));
    command.SetData(QStringLiteral("all"));
    const CommandResult result = co_await client.SendCommandAsync(QStringLiteral("session-1"), command);
    co_return result.As<QString>().value_or(QString());
}

QCoro::Task<QString> callService(QString address, QList<QSslCertificate> authorities, milliseconds deadline)
{
    auto binding = std::make_shared<soap::BasicHttpBinding>(soap::BasicHttpSecurityMode::Transport);
    binding->CaCertificates = authorities;
    binding->MaxReceivedMessageSize = 1 << 20;
    binding->MaxBufferSize = 1 << 20;
    binding->SendTimeout = deadline;
    Service1TaskWrapper wrapper(std::make_shared<Service1Client>(binding, soap::EndpointAddress(address)));
    co_return co_await wrapper.Service1Op10TaskAsync(QStringLiteral("q"));
}

// What the peer sends: the same answer, or a way of not sending it whole.
enum class Shape { Whole, WholeChunked, WholeGzip, ShortOfLength, ChunksCutOff, ClosedMidBody, SilentAfterHeaders, Trickling };

// Bytes of trailing white space that every kind of answer may carry: a
// trickled answer long enough that its last byte cannot come before a
// deadline far shorter than the bytes' pauses add up to.
constexpr int Padding = 4000;
constexpr int TrickleMs = 20;

peer::PeerResponse shaped(peer::PeerResponse answer, Shape shape)
{
    const qint64 size = answer.Body.size();
    switch (shape) {
    case Shape::Whole:
        break;
    case Shape::WholeChunked:
        answer.Chunked = true;
        break;
    case Shape::WholeGzip:
        // Its length counts the encoded bytes, which even outnumber the
        // decoded ones of a short answer.
        answer.Body = test::Gzip(answer.Body);
        answer.Headers.append(QPair<QByteArray, QByteArray>("Content-Encoding", "gzip"));
        break;
    case Shape::ShortOfLength:
        // The whole answer, but the connection closes short of the length it
        // announced.
        answer.AnnouncedLength = size + 100;
        answer.CutAfter = size;
        break;
    case Shape::ChunksCutOff:
        // Every byte of the body in its chunk, then the connection closes
        // before the last chunk ("0\r\n\r\n") that ends it.
        answer.Chunked = true;
        answer.CutAfter = QByteArray::number(size, 16).size() + 2 + size + 2;
        break;
    case Shape::ClosedMidBody:
        answer.CutAfter = size / 2;
        break;
    case Shape::SilentAfterHeaders:
        answer.TrickleMs = 10 * 60 * 1000;
        break;
    case Shape::Trickling:
        answer.Body += QByteArray(Padding, ' ');
        answer.TrickleMs = TrickleMs;
        break;
    }
    return answer;
}

class SlowAnswers : public test::ServicePeerFixture
{
protected:
    // One kind of client: its call with a deadline, its service's whole
    // answer and what the call answers with it.
    struct Kind
    {
        const char* name;
        std::function<QCoro::Task<QString>(milliseconds)> call;
        peer::PeerResponse answer;
        QString result;
    };

    QList<Kind> Kinds()
    {
        const QString endpointAddress = Peer().Address(QStringLiteral("/endpoint")).toString();
        const QString commandAddress = Peer().Address(QStringLiteral("/")).toString();
        const QString serviceAddress = Peer().Address(QLatin1String(Service1Path)).toString();
        const QList<QSslCertificate> authorities = CaCertificates();
        QJsonObject envelope{{QStringLiteral("ErrorText"), QString()}, {QStringLiteral("Data"), QStringLiteral("3")}};
        return {
            {"request endpoint", [=](milliseconds d) { return callEndpoint(endpointAddress, d); },
             peer::EndpointService::Accepted(), QStringLiteral("")},
            {"JSON command", [=](milliseconds d) { return callCommand(commandAddress, d); },
             peer::PeerResponse::Text(200, QJsonDocument(envelope).toJson(QJsonDocument::Compact), "application/json"),
             QStringLiteral("3")},
            {"SOAP channel", [=](milliseconds d) { return callService(serviceAddress, authorities, d); },
             Result<Service1Op10Operation>(QStringLiteral("hello")), QStringLiteral("hello")},
        };
    }

    // Every request of every path gets `answer`.
    void AnswerEverything(const peer::PeerResponse& answer)
    {
        Peer().ClearRoutes();
        Peer().AddRoute({{}, {}, {}, peer::PeerRoute::Scripted({answer})});
    }

    // Runs the call; its failure, or nullopt when it answered `expected`.
    std::optional<HttpError> Failure(const Kind& kind, milliseconds deadline)
    {
        try {
            const QString answer = test::RunTask(kind.call(deadline));
            EXPECT_EQ(answer, kind.result) << kind.name;
            return std::nullopt;
        } catch (const HttpError& error) {
            return error;
        } catch (const std::exception& error) {
            ADD_FAILURE() << kind.name << " failed with something else: " << error.what();
            return HttpError(-1, QString());
        }
    }
};

TEST_F(SlowAnswers, AnAnswerThatDidNotArriveWholeFailsTheCallOfEveryClient)
{
    const struct
    {
        const char* name;
        Shape shape;
        // Empty: the call succeeds.
        const char* says;
    } cases[] = {
        {"whole", Shape::Whole, ""},
        {"whole, in chunks", Shape::WholeChunked, ""},
        {"whole, gzip-encoded", Shape::WholeGzip, ""},
        {"connection closed short of the announced length", Shape::ShortOfLength, "did not arrive whole"},
        {"chunked framing cut off", Shape::ChunksCutOff, "did not arrive whole"},
        {"connection closed in the middle of the body", Shape::ClosedMidBody, "did not arrive whole"},
    };
    for (const Kind& kind : Kinds()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            AnswerEverything(shaped(kind.answer, c.shape));
            logger.lines.clear();

            const std::optional<HttpError> failure = Failure(kind, milliseconds(test::WaitGuardMs));

            if (*c.says == '\0') {
                EXPECT_FALSE(failure) << failure->Message().toStdString();
                continue;
            }
            if (!failure) {
                ADD_FAILURE() << "the call succeeded";
                continue;
            }
            EXPECT_EQ(failure->StatusCode(), 0);
            EXPECT_TRUE(failure->Message().contains(QLatin1String(c.says))) << failure->Message().toStdString();
            if (QLatin1String(kind.name) == QLatin1String("request endpoint")) {
                EXPECT_TRUE(logger.Contains(QStringLiteral("Request04Async failed: ") + failure->Message()));
            }
        }
    }
}

TEST_F(SlowAnswers, ACallEndsAtItsDeadlineHoweverSlowlyItsAnswerComes)
{
    const struct
    {
        const char* name;
        Shape shape;
        milliseconds deadline;
        const char* deadlineText;
    } cases[] = {
        // The bytes' pauses alone add up to far more than the deadline.
        {"one byte every 20 ms", Shape::Trickling, 1s, "1 second"},
        {"silent after the headers", Shape::SilentAfterHeaders, 500ms, "500 ms"},
    };
    for (const Kind& kind : Kinds()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            AnswerEverything(shaped(kind.answer, c.shape));
            logger.lines.clear();

            const std::optional<HttpError> failure = Failure(kind, c.deadline);

            if (!failure) {
                ADD_FAILURE() << "the call succeeded";
                continue;
            }
            EXPECT_EQ(failure->StatusCode(), 0);
            const QString message = failure->Message();
            EXPECT_TRUE(message.contains(QStringLiteral("took too long"))) << message.toStdString();
            EXPECT_TRUE(message.contains(QLatin1String(c.deadlineText))) << message.toStdString();
            EXPECT_FALSE(message.contains(QStringLiteral("sent nothing"))) << message.toStdString();
            if (QLatin1String(kind.name) == QLatin1String("request endpoint")) {
                EXPECT_TRUE(logger.Contains(QStringLiteral("Request04Async failed: ") + message));
            }
        }
    }
}

// A logger that keeps the request tag each failure was written under.
class TaggingLogger : public test::RecordingLogger
{
public:
    QString TagKind() const override { return kind; }
    void LogError(const QString& text, const std::exception& error) override
    {
        RecordingLogger::LogError(text, error);
        tagged.append(kind + u' ' + tag + QStringLiteral(": ") + text);
    }
    QStringList tagged;
};

TEST_F(SlowAnswers, AnEndpointCallsFailureIsLoggedUnderTheRequestItWasFor)
{
    TaggingLogger tagging;
    AnswerEverything(shaped(peer::EndpointService::Accepted(), Shape::SilentAfterHeaders));
    AppLog::SetRequestTag(QStringLiteral("Sign"), QStringLiteral("first"));
    // Another request takes over the log while the call waits for its answer.
    Peer().SetRequestObserver([](const peer::PeerRequest&) {
        AppLog::SetRequestTag(QStringLiteral("Sign"), QStringLiteral("second"));
    });

    EXPECT_TRUE(Failure(Kinds().at(0), 500ms));

    ASSERT_EQ(tagging.tagged.size(), 1);
    EXPECT_TRUE(tagging.tagged.at(0).startsWith(QStringLiteral("Sign first: Request04Async failed: The request "
                                                               "endpoint at 127.0.0.1 took too long")))
        << tagging.tagged.at(0).toStdString();
    EXPECT_EQ(tagging.kind + u' ' + tagging.tag, QStringLiteral("Sign second"));
}

// A signing request whose endpoint answers the start without its whole
// answer: nothing is taken as accepted, no job is fetched, the run ends in
// its failure alert.
class SlowEndpointRun : public test::WorkflowPeerTest
{
protected:
    void TearDown() override
    {
        HeaderHttpClient::SetDefaultTimeout(std::chrono::seconds(100));
        WorkflowPeerTest::TearDown();
    }
};

TEST_F(SlowEndpointRun, AStartWithoutItsWholeAnswerEndsInTheFailureAlert)
{
    const struct
    {
        const char* name;
        Shape shape;
        const char* says;
    } cases[] = {
        {"connection closed short of the announced length", Shape::ShortOfLength, "did not arrive whole"},
        {"silent after the headers", Shape::SilentAfterHeaders, "took too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        endpoint = peer::EndpointService(QStringLiteral("/endpoint"));
        SetUp();
        // Short only for the run that waits for it.
        HeaderHttpClient::SetDefaultTimeout(500ms);
        endpoint.Script(QByteArray(deployment::endpoint::SignKey.data(), deployment::endpoint::SignKey.size()),
                        {shaped(peer::EndpointService::Accepted(), c.shape)});

        Process(Request().Text());

        EXPECT_FALSE(logger.Contains(QStringLiteral("The request endpoint accepted")));
        EXPECT_TRUE(CallsOf(OperationNameOf<Service1Op02Operation>()).isEmpty());
        ASSERT_EQ(Titles(), QStringList{WorkflowTexts::SigningTitle});
        EXPECT_TRUE(presenter->Alerts().at(0).Request.Message.contains(QLatin1String(c.says)))
            << presenter->Alerts().at(0).Request.Message.toStdString();
        EXPECT_TRUE(logger.Contains(QStringLiteral("Request01Async failed: ")));
    }
}

} // namespace
