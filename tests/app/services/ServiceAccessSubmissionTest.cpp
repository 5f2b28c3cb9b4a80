// Document submission against the local peer: what the service can open and
// check of a submission, the one retry, the acceptance check and the notice
// to the request endpoint.

#include "ServicePeerFixture.h"
#include "ScriptedPositionSource.h"

#include "app/state/AppState.h"
#include "deployment/RequestEndpointTexts.h"
#include "deployment/ServiceAccessTexts.h"
#include "service_client/contracts/Service1Record04.h"
#include "service_client/contracts/Service1Record17.h"
#include "service_client/contracts/Service1Record45.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

using namespace penmark;
using test::RunTask;

namespace {

// Common path of the single submitted document inside the request. The tests append the element
// they want to read.
const QString Submission = QStringLiteral("arg0/Value168/Service1Record20/");

class ServiceAccessSubmissionTest : public test::ServicePeerFixture
{
protected:
    void SetUp() override
    {
        // The base class has to run first, because Serve needs the peer that it sets up.
        ServicePeerFixture::SetUp();
        // AppState is shared by the whole process, so a mode left over from another test would
        // change what is submitted here.
        AppState::SetSubmitModeText(AppState::InitialSubmitModeText);
        Serve<Service1Op10Operation>({Result<Service1Op10Operation>(QStringLiteral("hello"))});
    }

    // Builds the smallest job a submission needs: the configuration text that selects the server,
    // and the job text that is encrypted for it. The accented letter makes the text differ between
    // Latin-1 and UTF-8, so a wrong encoding would show.
    std::shared_ptr<Service1Record17> Job()
    {
        auto job = std::make_shared<Service1Record17>();
        auto configuration = std::make_shared<Service1Record04>();
        configuration->SetValue027(Configuration());
        job->SetValue003(configuration);
        job->SetValue165(QStringLiteral("job text \u00e9"));
        return job;
    }

    static peer::PeerResponse Accepted(bool accepted = true)
    {
        return Result<Service1Op01Operation>(QStringLiteral("<Document>JVBERi0=</Document><Value216>%1</Value216>")
                                                 .arg(accepted ? QStringLiteral("true") : QStringLiteral("false")));
    }

    // Submits one document as "item-7" with usable defaults and blocks until the answer arrives. A
    // test passes image or data only if it checks them.
    std::shared_ptr<Service1Record45> Submit(std::optional<QByteArray> image = QByteArray("PNG image"),
                                             std::optional<QByteArray> data = QByteArray("signature \x01\x02 data"))
    {
        return RunTask(access->SubmitDocumentAsync(image, data, Job(), QStringLiteral("item-7")), 30000);
    }

    QList<std::pair<QString, QString>> configurationOptions;
};

TEST_F(ServiceAccessSubmissionTest, TheServiceOpensAndChecksWhatWasSubmitted)
{
    Serve<Service1Op01Operation>({Accepted()});
    // The two control bytes make sure the signature data is treated as binary and not as text.
    const QByteArray data("signature \x01\x02 data");

    const auto result = Submit(QByteArray("PNG image"), data);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Document(), QByteArray("%PDF-"));

    const auto calls = CallsOf(QStringLiteral("Service1Op01"));
    // A submission accepted at the first attempt must not be repeated.
    ASSERT_EQ(calls.size(), 1);
    const peer::ServiceCall& call = calls.first();
    EXPECT_EQ(call.Value(QStringLiteral("arg0/Header/Value012")), QStringLiteral("device-1"));
    EXPECT_EQ(call.Value(QStringLiteral("arg0/Header/Value015")), QStringLiteral("bench / test"));
    EXPECT_EQ(QByteArray::fromBase64(call.Value(QStringLiteral("arg0/Header/Certificate"))->toLatin1()),
              test::RunOpenssl({"x509", "-in", Client().CertPem(), "-outform", "DER"}));
    EXPECT_TRUE(QDateTime::fromString(*call.Value(QStringLiteral("arg0/Header/Timestamp")),
                                      QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
                    .isValid());

    // The header signature verifies with the openssl tool over Value015, the
    // separator and Timestamp, and the service checked it the same way.
    EXPECT_TRUE(call.SignatureVerified);
    // The signed text is rebuilt from the transmitted values, so the client must sign exactly what
    // it sends: "bench / test", the separator, then the timestamp with its milliseconds.
    const QString text = *call.Value(QStringLiteral("arg0/Header/Value015")) + deployment::access::Separator
        + *call.Value(QStringLiteral("arg0/Header/Timestamp"));
    test::WriteFile(Client().Path(QStringLiteral("signed.txt")), text.toUtf8());
    test::WriteFile(Client().Path(QStringLiteral("signature.bin")), call.Signature);
    EXPECT_NO_THROW(test::RunOpenssl({"dgst", "-sha256", "-verify", Client().PubPem(), "-signature",
                                      Client().Path(QStringLiteral("signature.bin")),
                                      Client().Path(QStringLiteral("signed.txt"))}));

    // The document key opens with the services' key, and it decrypts the
    // signature data (AES-256-CBC, key SHA-256 of the key text, IV its first
    // 16 bytes) with the openssl tool.
    const std::optional<QByteArray> documentKey = call.Opened(Submission + QStringLiteral("Value174"));
    // Stops the test here if the key did not open, since the lines below dereference it.
    ASSERT_TRUE(documentKey);
    // The document key is a text of 32 characters, not raw key bytes. Hashing it gives the actual
    // AES key, which is why the digest is computed next.
    EXPECT_EQ(QString::fromUtf8(*documentKey).size(), 32);
    const QByteArray aesKey = QCryptographicHash::hash(*documentKey, QCryptographicHash::Sha256);
    test::WriteFile(Client().Path(QStringLiteral("data.bin")),
                    QByteArray::fromBase64(call.Value(Submission + QStringLiteral("Value177"))->toLatin1()));
    // The tool takes key and IV in hexadecimal: 64 digits for the 32-byte key, and the first 32 of
    // the same digits for the IV. With -K given, no salt or password derivation takes part.
    EXPECT_EQ(test::RunOpenssl({"enc", "-d", "-aes-256-cbc", "-K", QString::fromLatin1(aesKey.toHex()), "-iv",
                                QString::fromLatin1(aesKey.left(16).toHex()), "-in",
                                Client().Path(QStringLiteral("data.bin"))}),
              data);

    EXPECT_EQ(call.Opened(QStringLiteral("arg0/Value155")), QStringLiteral("job text \u00e9").toUtf8());
    // The image is only Base64-encoded, unlike the signature data in Value177, which needs the
    // document key.
    EXPECT_EQ(QByteArray::fromBase64(call.Value(Submission + QStringLiteral("Value176"))->toLatin1()),
              QByteArray("PNG image"));
    EXPECT_EQ(call.Value(Submission + QStringLiteral("Value175")), QStringLiteral("item-7"));
    // A signed document has status 0. Without a signature the status is 7, as a later test checks.
    EXPECT_EQ(call.Value(Submission + QStringLiteral("Value178")), QStringLiteral("0"));
    EXPECT_EQ(call.Value(QStringLiteral("arg0/Value151/Value028")), QStringLiteral("https://a.example/"));
    EXPECT_EQ(call.Value(QStringLiteral("arg0/Value003/Value027")), Job()->Value003()->Value027());
    EXPECT_EQ(call.Value(QStringLiteral("arg0/Value156/Value161")), QStringLiteral("true"));

    // The greeting came first, with the device identifier.
    ASSERT_EQ(services.Calls().size(), 2);
    EXPECT_EQ(services.Calls().first().Operation, QStringLiteral("Service1Op10"));
    EXPECT_EQ(services.Calls().first().Value(QStringLiteral("arg0")), QStringLiteral("device-1"));
}

TEST_F(ServiceAccessSubmissionTest, SubmissionsDoNotWaitForAPositionSourceThatNeverAnswers)
{
    Serve<Service1Op01Operation>({Accepted(), Accepted()});
    int asked = 0;
    // The source stays silent for longer than any test runs, and the counter records how often a
    // reading was started.
    access->SetLocationReader(
        test::ScriptedReader(test::ScriptedPositionSource::Answer::Silence, test::NeverWithinATest, &asked));

    // Both submissions must finish while the reading is still pending. If they waited for it, they
    // would not complete within the test.
    ASSERT_TRUE(Submit());
    ASSERT_TRUE(Submit());

    // The second found the first one's reading still on its way.
    EXPECT_EQ(asked, 1);
    // No reading has completed, so there is no last position either, and that must not hold up a
    // submission.
    EXPECT_FALSE(access->LastLocation());
    EXPECT_EQ(CallsOf(QStringLiteral("Service1Op01")).size(), 2);
}

TEST_F(ServiceAccessSubmissionTest, WithoutSignatureTheDocumentCarriesStatusSevenAndNoContent)
{
    Serve<Service1Op01Operation>({Accepted()});
    AppState::SetSubmitModeText(deployment::endpoint::UnsignedValue);

    Submit(QByteArray("PNG image"), QByteArray("data"));
    // Restored straight after the submission, because the mode outlives this test in the shared
    // AppState.
    AppState::SetSubmitModeText(AppState::InitialSubmitModeText);

    const peer::ServiceCall call = CallsOf(QStringLiteral("Service1Op01")).first();
    EXPECT_EQ(call.Value(Submission + QStringLiteral("Value178")), QStringLiteral("7"));
    // Image and data were both handed in, yet neither element may appear: the mode decides, not
    // whether content is available.
    EXPECT_FALSE(call.Value(Submission + QStringLiteral("Value176")).has_value());
    EXPECT_FALSE(call.Value(Submission + QStringLiteral("Value177")).has_value());
    // The document key is still created and encrypted for the server, so its presence does not
    // mean that content follows.
    EXPECT_TRUE(call.Opened(Submission + QStringLiteral("Value174")).has_value());
}

TEST_F(ServiceAccessSubmissionTest, AFailedFirstAttemptIsSentOnceMoreUnchanged)
{
    struct Case
    {
        const char* name;
        QList<peer::PeerResponse> answers;
        bool succeeds;
    };
    // A SOAP fault and a plain HTTP 503 both lead to one further attempt. When that fails too, the
    // error reports the second answer, "still busy", and not the first.
    const QList<Case> cases = {
        {"fault, then accepted", {peer::SoapAnswers::Fault(QStringLiteral("s:Server"), QStringLiteral("busy")), Accepted()}, true},
        {"503, then accepted", {peer::PeerResponse::Text(503, "down"), Accepted()}, true},
        {"fault twice",
         {peer::SoapAnswers::Fault(QStringLiteral("s:Server"), QStringLiteral("busy")),
          peer::SoapAnswers::Fault(QStringLiteral("s:Server"), QStringLiteral("still busy"))},
         false},
    };
    for (const Case& c : cases) {
        // Dropping the routes removes the previous case's answers, and dropping the requests makes
        // the count of two below refer to this case alone.
        Peer().ClearRoutes();
        Peer().ClearRequests();
        // The greeting installed by SetUp went away with the routes and has to be served again
        // before submitting.
        Serve<Service1Op10Operation>({Result<Service1Op10Operation>(QStringLiteral("hello"))});
        Serve<Service1Op01Operation>(c.answers);
        if (c.succeeds) {
            EXPECT_TRUE(Submit()->Value216()) << c.name;
        } else {
            try {
                Submit();
                ADD_FAILURE() << c.name;
            } catch (const Error& error) {
                EXPECT_TRUE(error.Message().contains(QStringLiteral("still busy"))) << c.name;
            }
        }
        // The raw bodies are compared, which is stricter than comparing values: equal bytes mean
        // the same timestamp, signature and document key. The second attempt resends the prepared
        // message and does not build a new one.
        QList<QByteArray> bodies;
        for (const peer::PeerRequest& request : Requests()) {
            if (request.SoapAction().endsWith(QLatin1String("Service1Op01")))
                bodies.append(request.Body);
        }
        // Must hold before the two bodies are accessed by index. It also rules out a third
        // attempt.
        ASSERT_EQ(bodies.size(), 2) << c.name;
        EXPECT_EQ(bodies.at(0), bodies.at(1)) << c.name;
    }
}

TEST_F(ServiceAccessSubmissionTest, AnAnswerThatDoesNotAcceptFails)
{
    // Both answers are valid SOAP without a fault: one says false, the other carries no result at
    // all. A missing result counts as not accepted.
    for (const peer::PeerResponse& answer :
         {Accepted(false), peer::SoapAnswers::NilResult(QStringLiteral("Service1Op01"), deployment::Service1Namespace)}) {
        Peer().ClearRoutes();
        Serve<Service1Op01Operation>({answer});
        EXPECT_THROW(Submit(), Error);
    }
    // The endpoint may hear of an item only after the service accepted it, so neither answer may
    // lead to a notice.
    EXPECT_TRUE(EndpointCalls(deployment::endpoint::SignKey).isEmpty());
}

TEST_F(ServiceAccessSubmissionTest, TheEndpointIsToldAfterAcceptanceAndItsFailureKeepsTheResult)
{
    // The service accepted each time: whatever the endpoint makes of the
    // notice, the item stays submitted (else it would be signed again).
    Serve<Service1Op01Operation>({Accepted()});
    // One answer for each of the four submissions, in this order: accepted, an unexpected text,
    // status 500 and status 401.
    endpoint.Script(QByteArray(deployment::endpoint::SignKey.data()),
                    {peer::EndpointService::Accepted(), peer::EndpointService::Text("not what we expected"),
                     peer::EndpointService::Text("down", 500), peer::EndpointService::Text("", 401)});

    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Submit()->Value216()) << i;

    // Each submission sends its own notice with the item's identifier, and an earlier failure does
    // not stop the later ones.
    EXPECT_EQ(EndpointCalls(deployment::endpoint::SignKey), QStringList(4, QStringLiteral("item-7")));
    EXPECT_TRUE(logger.Contains(QStringLiteral("not what we expected")));
    // Failures of the notice show up only in the log. This message appears for two of the four
    // notices, while the unexpected text is logged in its own words.
    EXPECT_EQ(logger.errors.filter(QStringLiteral("request endpoint could not be told")).size(), 2);

    // Without a request endpoint client the endpoint is not told.
    HeaderHttpClient::SetCurrent(nullptr);
    EXPECT_TRUE(Submit()->Value216());
    // The count remains at four after the fifth submission, so removing the client skips the
    // notice without affecting the result.
    EXPECT_EQ(EndpointCalls(deployment::endpoint::SignKey).size(), 4);
}

TEST_F(ServiceAccessSubmissionTest, NothingIsSentWithoutWhatTheRequestNeeds)
{
    struct Case
    {
        const char* name;
        // Spoils one precondition. It runs after the loop has restored the good state, so each
        // case fails for its own reason only.
        std::function<void()> arrange;
    };
    const QList<Case> cases = {
        {"no client certificate", [&] { files->certificate.reset(); }},
        {"server certificate that is not one",
         [&] { configurationOptions = {{QStringLiteral("ServerCertificate"), QStringLiteral("bm90IGEgY2VydA==")}}; }},
        {"empty service address", [&] { configurationOptions = {{QStringLiteral("ServiceAddress"), QString()}}; }},
    };
    for (const Case& c : cases) {
        // The first case removes the client certificate, so it is put back before every case, and
        // leftover options are cleared as well.
        files->certificate = test::ReadFile(Client().Pkcs12(false));
        configurationOptions.clear();
        c.arrange();
        Serve<Service1Op01Operation>({Accepted()});
        auto job = Job();
        // Replaces the job's configuration after arrange has run, so that the options chosen by
        // the case take effect.
        job->Value003()->SetValue027(Configuration(configurationOptions));
        EXPECT_THROW(RunTask(access->SubmitDocumentAsync(QByteArray("i"), QByteArray("d"), job, QStringLiteral("x"))),
                     Error)
            << c.name;
        // Not even the greeting was sent, so certificates and address are all checked before the
        // first contact with the service.
        EXPECT_TRUE(Requests().isEmpty()) << c.name;
    }
}

} // namespace
