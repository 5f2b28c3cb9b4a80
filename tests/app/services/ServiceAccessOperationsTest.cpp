// The job, certificate and upload operations of service 1, the submission of
// a stored job's prepared documents, the device check of service 2 and the
// client factory, against the local peer.

#include "ServicePeerFixture.h"

#include "app/foundation/AppSettings.h"
#include "app/foundation/CryptoService.h"
#include "app/services/ServiceClientFactory.h"
#include "platform/soap/DataContractJson.h"
#include "service_client/contracts/Service1Record04.h"
#include "service_client/contracts/Service1Record17.h"
#include "service_client/contracts/Service1Record20.h"
#include "service_client/contracts/Service1Record22.h"
#include "service_client/contracts/Service1Record45.h"
#include "service_client/contracts/Service1Record47.h"

#include <gtest/gtest.h>

using namespace penmark;
using test::RunTask;

namespace {

// Adds a filled request definition and the application's own encryption of stored texts to the
// peer fixture. The tests script answers with Serve, run an operation on access, and then inspect
// what the peer received.
class ServiceAccessOperationsTest : public test::ServicePeerFixture
{
protected:
    // Builds a fresh definition on each call, so a test can change its copy and still compare with
    // the untouched values, as the checks against Definition().ServerConfigText() do.
    RequestDefinition Definition()
    {
        RequestDefinition definition;
        definition.SetText1(QStringLiteral("request-1"));
        // This text has to be Base64, because the job fetch decodes it before encrypting it for
        // the server. The peer therefore opens "request data" and not its Base64 form.
        definition.SetText3(QString::fromLatin1(QByteArray("request data").toBase64()));
        definition.SetText4(QStringLiteral("key four"));
        definition.SetText5(QStringLiteral("key five"));
        definition.SetText6(Service2Address());
        definition.SetServerConfigText(Configuration({{QStringLiteral("RelatedView"), QStringLiteral("ON")},
                                                      {QStringLiteral("AccountText"), QStringLiteral("account-1")},
                                                      {QStringLiteral("HeaderText"), QStringLiteral("header-1")}}));
        return definition;
    }

    // Produces a text the way a StoredRequest holds it: encrypted under the application's second
    // key, then Base64. The encryption returns an optional, which is dereferenced directly because
    // a failure here would mean a broken test setup.
    static QString Protected(const QByteArray& text)
    {
        return QString::fromLatin1(CryptoService().EncryptBytes(text, AppSettings::SecondKeyText())->toBase64());
    }
};

TEST_F(ServiceAccessOperationsTest, TheJobFetchSendsItsValuesForTheServerAndAnswersTheJob)
{
    Serve<Service1Op02Operation>({Result<Service1Op02Operation>(QStringLiteral("<Value001>the job</Value001>"))});

    const auto [job, topic] = RunTask(access->Service1OperationBAsync(Definition()));

    ASSERT_TRUE(job);
    EXPECT_EQ(job->Value001(), QStringLiteral("the job"));
    EXPECT_EQ(topic, QStringLiteral("topic-1"));
    // The switch is compared lower-cased: "ON" hands both texts on.
    EXPECT_EQ(AppState::AccountText(), QStringLiteral("account-1"));
    EXPECT_EQ(AppState::HeaderText(), QStringLiteral("header-1"));
    // With the switch on, the navigator is left alone. The value stays unset, which differs from
    // the explicit false expected when the switch is off.
    EXPECT_FALSE(navigator.interactiveMode.has_value());

    const peer::ServiceCall call = CallsOf(QStringLiteral("Service1Op02")).first();
    EXPECT_TRUE(call.SignatureVerified);
    // Opened decrypts a value with the services' key, so these four checks show both that the
    // values arrive encrypted and that the server can read them. Value reads an element as plain
    // text.
    EXPECT_EQ(call.Opened(QStringLiteral("arg0/Value155")), QByteArray("request data"));
    EXPECT_EQ(call.Opened(QStringLiteral("arg0/Value157")), QByteArray("request-1"));
    EXPECT_EQ(call.Opened(QStringLiteral("arg0/Value158")), QByteArray("key four"));
    EXPECT_EQ(call.Opened(QStringLiteral("arg0/Value159")), QByteArray("key five"));
    EXPECT_EQ(call.Value(QStringLiteral("arg0/Value151/Value032")), QStringLiteral("https://c.example/"));
    // The request names the server entry; the job keeps the configuration
    // text it was fetched with.
    EXPECT_EQ(call.Value(QStringLiteral("arg0/Value003/Value027")), QStringLiteral("primary"));
    // The scripted answer holds only Value001, so this record cannot have come from the server.
    // The client attached it, and a later submission depends on it to find the right server.
    ASSERT_TRUE(job->Value003());
    EXPECT_EQ(job->Value003()->Value027(), Definition().ServerConfigText());
}

TEST_F(ServiceAccessOperationsTest, AFetchedJobIsSubmittedToTheServerItWasFetchedFrom)
{
    Serve<Service1Op02Operation>({Result<Service1Op02Operation>(QStringLiteral("<Value001>the job</Value001>"))});
    Serve<Service1Op10Operation>({Result<Service1Op10Operation>(QStringLiteral("hi"))});
    Serve<Service1Op01Operation>({Result<Service1Op01Operation>(QStringLiteral("<Value216>true</Value216>"))});
    const auto [job, topic] = RunTask(access->Service1OperationBAsync(Definition()));

    // The job is passed on exactly as the fetch returned it. Nothing else in this call names a
    // server.
    const auto answer = RunTask(
        access->SubmitDocumentAsync(QByteArray("PNG image"), QByteArray("signature data"), job, QStringLiteral("item-1")),
        30000);

    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->Value216());
    const QList<peer::ServiceCall> submissions = CallsOf(QStringLiteral("Service1Op01"));
    ASSERT_EQ(submissions.size(), 1);
    EXPECT_TRUE(submissions.first().SignatureVerified);
    // The same element carried only the name "primary" during the fetch. In a submission it
    // carries the whole configuration text kept in the job.
    EXPECT_EQ(submissions.first().Value(QStringLiteral("arg0/Value003/Value027")), Definition().ServerConfigText());
}

TEST_F(ServiceAccessOperationsTest, TheJobFetchWithTheSwitchOffHidesTheRelatedViewAndSendsNoKeyTexts)
{
    Serve<Service1Op02Operation>({Result<Service1Op02Operation>(QStringLiteral("<Value001>j</Value001>"))});
    RequestDefinition definition = Definition();
    // Only the fourth text is cleared, and the fifth keeps its value from Definition(). Neither
    // may appear in the request below, so Value159 is absent although its own text exists.
    definition.SetText4(QString());
    definition.SetServerConfigText(Configuration({{QStringLiteral("RelatedView"), QStringLiteral("no")}}));

    RunTask(access->Service1OperationBAsync(definition));

    // An optional is compared with false, so an unset value fails this check too: the navigator
    // must really have been told.
    EXPECT_EQ(navigator.interactiveMode, false);
    const peer::ServiceCall call = CallsOf(QStringLiteral("Service1Op02")).first();
    EXPECT_FALSE(call.Value(QStringLiteral("arg0/Value158")).has_value());
    EXPECT_FALSE(call.Value(QStringLiteral("arg0/Value159")).has_value());
}

TEST_F(ServiceAccessOperationsTest, RequestDataThatIsNotBase64FailsBeforeAnythingIsSent)
{
    Serve<Service1Op02Operation>({Result<Service1Op02Operation>(QStringLiteral("<Value001>j</Value001>"))});
    RequestDefinition definition = Definition();
    // A missing text and one with characters outside the Base64 alphabet are refused alike. Empty
    // data is not sent as an empty value.
    for (const QString& data : {QString(), QStringLiteral("not base64 !")}) {
        definition.SetText3(data);
        EXPECT_THROW(RunTask(access->Service1OperationBAsync(definition)), Error);
    }
    // Counts every request to the peer and not just the job fetch, so the data must be checked
    // before the first network call.
    EXPECT_TRUE(Requests().isEmpty());
}

TEST_F(ServiceAccessOperationsTest, TheCertificateOperationCarriesTheGivenCertificateAndTheClientSignature)
{
    Serve<Service1Op14Operation>(
        {Result<Service1Op14Operation>(QStringLiteral("<Value163>true</Value163><Value179>sign me</Value179>"))});
    // Deliberately not a real certificate: the operation has to forward the given bytes unchanged,
    // and arbitrary text shows that it does.
    const QByteArray signingCertificate("DER of the signing certificate");

    const auto answer = RunTask(access->Service1OperationCAsync(Definition(), signingCertificate));

    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->Value163());
    EXPECT_EQ(answer->Value179(), QStringLiteral("sign me"));
    const peer::ServiceCall call = CallsOf(QStringLiteral("Service1Op14")).first();
    EXPECT_EQ(call.CertificateDer, signingCertificate);
    const QByteArray client = test::RunOpenssl({"x509", "-in", Client().CertPem(), "-outform", "DER"});
    // The signature is made with the client's key although the message carries another
    // certificate. It is therefore verified here against the client certificate, since the
    // transmitted one does not belong to the signing key.
    EXPECT_TRUE(peer::VerifySignature(client, call.SignedText, call.Signature));
}

TEST_F(ServiceAccessOperationsTest, TheUploadReadsAMissingDocumentFromItsFileAndChecksIt)
{
    Serve<Service1Op10Operation>({Result<Service1Op10Operation>(QStringLiteral("hi"))});
    Serve<Service1Op03Operation>({Result<Service1Op03Operation>(QStringLiteral("<Value216>true</Value216>"))});
    // The file is stored under the definition's first text, "request-1", which is how the upload
    // finds it.
    files->files.insert(QStringLiteral("request-1"), QByteArray("%PDF-1.7 document"));
    RequestDefinition definition = Definition();
    auto job = std::make_shared<Service1Record17>();
    // The document record exists but has no content, and this is the condition under which the
    // upload turns to the file.
    job->SetDocument(std::make_shared<Service1Record03>());
    job->SetValue165(QStringLiteral("job text"));
    definition.SetRequest(job);

    EXPECT_TRUE(RunTask(access->Service1OperationAAsync(definition))->Value216());

    // The navigator is handed the bytes read from the file, and the request below must contain the
    // same bytes. What was checked is what is uploaded.
    EXPECT_EQ(navigator.verified, QList<QByteArray>{QByteArray("%PDF-1.7 document")});
    const peer::ServiceCall call = CallsOf(QStringLiteral("Service1Op03")).first();
    EXPECT_TRUE(call.SignatureVerified);
    EXPECT_EQ(QByteArray::fromBase64(call.Value(QStringLiteral("arg0/Document/Content"))->toLatin1()),
              QByteArray("%PDF-1.7 document"));
    EXPECT_EQ(call.Value(QStringLiteral("arg0/Value007")), QStringLiteral("4"));

    // A document that does not match its digest is not uploaded.
    navigator.mismatch = true;
    EXPECT_THROW(RunTask(access->Service1OperationAAsync(definition)), Error);
    // The count stays at one from the successful upload above, so the mismatch stopped the second
    // upload before it was sent.
    EXPECT_EQ(CallsOf(QStringLiteral("Service1Op03")).size(), 1);
}

TEST_F(ServiceAccessOperationsTest, AStoredJobsDocumentsGoInOneRequestWithTheRecoveredJobText)
{
    // The client's own certificate is the recipient in sealedFor below, so only the client's
    // private key can recover the job text.
    const QByteArray client = test::RunOpenssl({"x509", "-in", Client().CertPem(), "-outform", "DER"});
    Serve<Service1Op10Operation>({Result<Service1Op10Operation>(QStringLiteral("hi"))});
    Serve<Service1Op01Operation>({Result<Service1Op01Operation>(QStringLiteral("<Value216>true</Value216>"))});

    // The stored job supplies two things: the configuration text that selects the server, and the
    // text in Value165 over which the submission is signed.
    Service1Record17 job;
    job.SetValue003(std::make_shared<Service1Record04>());
    job.Value003()->SetValue027(Configuration());
    job.SetValue165(QStringLiteral("signed job text"));
    QStringList entries;
    // Each prepared document is stored as a JSON text of its own. Unlike the key, the job and the
    // extra data, the entries are not encrypted here.
    for (const char* id : {"item-1", "item-2"}) {
        Service1Record20 entry;
        entry.SetValue175(QLatin1String(id));
        entries.append(QString::fromUtf8(soap::DataContractJson::ToJsonText(entry)));
    }
    // Wraps a job text in two layers: encrypted for the client certificate and placed as Base64 in
    // SigningItems, then the whole record as JSON encrypted under the application key. Recovering
    // it means opening the outer layer first and then using the client's private key.
    const auto sealedFor = [&](const QByteArray& text) {
        Service1Record47 result;
        result.SetSigningItems(QString::fromLatin1(
            CryptoService().EncryptForCertificate(text, Certificate::FromDer(client)).toBase64()));
        return Protected(soap::DataContractJson::ToJsonText(result));
    };

    // An empty sent value marks a case that must fail. Otherwise it is the job text the server has
    // to be able to open.
    struct Case
    {
        const char* name;
        QString extra;
        std::optional<QString> fallback;
        std::optional<QByteArray> sent;
    };
    // The first case offers both a recoverable text and a fallback, and the recovered one wins. An
    // extra record of "{}" opens correctly but holds no signing items, so the second case uses the
    // fallback, and the third has nothing left to send and must throw.
    const QList<Case> cases = {
        {"recovered", sealedFor("job text for the server"), QStringLiteral("fallback"), QByteArray("job text for the server")},
        {"fallback", Protected("{}"), QStringLiteral("fallback"), QByteArray("fallback")},
        {"neither", Protected("{}"), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        StoredRequest record;
        record.SetKey(Protected("request-9"));
        record.SetJobData(Protected(soap::DataContractJson::ToJsonText(job)));
        record.SetEntries(entries);
        record.SetExtra(c.extra);
        // The count is taken for each case because the calls of earlier cases are still recorded.
        // Only the difference tells whether this case sent something.
        const qsizetype before = CallsOf(QStringLiteral("Service1Op01")).size();
        if (!c.sent) {
            EXPECT_THROW(RunTask(access->SubmitDocumentsAsync(record, c.fallback)), Error) << c.name;
            EXPECT_EQ(CallsOf(QStringLiteral("Service1Op01")).size(), before) << c.name;
            continue;
        }
        EXPECT_TRUE(RunTask(access->SubmitDocumentsAsync(record, c.fallback))->Value216()) << c.name;
        const peer::ServiceCall call = CallsOf(QStringLiteral("Service1Op01")).last();
        // Both sides are optionals, so a value that is missing or cannot be opened fails the
        // comparison and is never dereferenced.
        EXPECT_EQ(call.Opened(QStringLiteral("arg0/Value155")), c.sent) << c.name;
        // Here the signature covers the stored job's Value165, and not the header text and
        // timestamp that an ordinary submission signs.
        EXPECT_TRUE(call.SignatureVerifies("signed job text")) << c.name;
        QStringList ids;
        // Both entries must appear in this one call and in their stored order, since the lists are
        // compared element by element.
        for (const peer::ReceivedValue& value : call.All(QStringLiteral("arg0/Value168/Service1Record20/Value175")))
            ids.append(value.Text);
        EXPECT_EQ(ids, QStringList({QStringLiteral("item-1"), QStringLiteral("item-2")})) << c.name;
    }

    // A refusal names the stored request.
    Peer().ClearRoutes();
    // The server answers properly but declines through Value216, so the failure has to come from
    // reading the answer and not from a transport error.
    Serve<Service1Op01Operation>({Result<Service1Op01Operation>(QStringLiteral("<Value216>false</Value216>"))});
    StoredRequest record;
    record.SetKey(Protected("request-9"));
    record.SetJobData(Protected(soap::DataContractJson::ToJsonText(job)));
    // Reuses the recoverable extra data. With no fallback given, this keeps a missing job text
    // from being the cause of the failure.
    record.SetExtra(cases.first().extra);
    // A plain throw check would not do, because the message matters: it must begin with the
    // decrypted key "request-9", not with the encrypted form the record holds.
    try {
        RunTask(access->SubmitDocumentsAsync(record, std::nullopt));
        ADD_FAILURE() << "a refused submission succeeded";
    } catch (const Error& error) {
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("request-9"))) << qPrintable(error.Message());
    }
}

TEST_F(ServiceAccessOperationsTest, TheDeviceCheckSendsTheDeviceIdentifierForTheServerOnly)
{
    Serve<Service2Op05Operation>({Result<Service2Op05Operation>(QStringLiteral("true"))});
    RequestHolder holder;
    RequestDefinition definition = Definition();
    holder.SetDefinition(definition);

    EXPECT_TRUE(RunTask(access->Service2OperationCAsync(DeviceInformation(), holder)));
    // The device check is the first call the peer sees, so no greeting precedes it as it does for
    // submissions.
    const peer::ServiceCall call = services.Calls().first();
    // Only the device identifier is encrypted. The two arguments after it travel as readable text
    // and are compared directly.
    EXPECT_EQ(peer::ServiceKeys::ForTests().Decrypt(QByteArray::fromBase64(call.Value(QStringLiteral("arg0"))->toLatin1())),
              QByteArray("device-1"));
    EXPECT_EQ(call.Value(QStringLiteral("arg1")), QStringLiteral("bench / test"));
    EXPECT_EQ(call.Value(QStringLiteral("arg2")), QStringLiteral("request-1"));

    // No server entry: false, and nothing is asked.
    definition.SetServerConfigText(QStringLiteral("<ServerConfiguration/>"));
    holder.SetDefinition(definition);
    EXPECT_FALSE(RunTask(access->Service2OperationCAsync(DeviceInformation(), holder)));
    // The single request is the one from the first check, so the second was answered without
    // contacting the peer.
    EXPECT_EQ(Requests().size(), 1);
}

TEST_F(ServiceAccessOperationsTest, TheClientFactorySendsTwoTextsForTheServer)
{
    Serve<Service1Op11Operation>({Result<Service1Op11Operation>(QStringLiteral("<Value150>ok</Value150>"))});
    ServiceClientFactory factory(Configuration());

    // The factory is given nothing but a configuration text, and both texts must reach the server
    // encrypted with the key that this configuration supplies.
    const auto answer = RunTask(factory.SendRequestAsync(QStringLiteral("first"), QStringLiteral("second")));

    EXPECT_EQ(answer->Value150(), QStringLiteral("ok"));
    const peer::ServiceCall call = services.Calls().first();
    EXPECT_EQ(call.Opened(QStringLiteral("arg0/Value196")), QByteArray("first"));
    EXPECT_EQ(call.Opened(QStringLiteral("arg0/Value197")), QByteArray("second"));
    // This operation is unsigned, so the header must leave the signature element out altogether
    // and not send an empty one.
    EXPECT_FALSE(call.Value(QStringLiteral("arg0/Header/Signature")).has_value());
    // The built-in configuration names no service.
    EXPECT_THROW(ServiceClientFactory(), Error);
}

} // namespace
