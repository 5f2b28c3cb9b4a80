// The processing run with the application's own service access against the
// local peer, which plays the signing service and the request endpoint.

#include "ItemsFixture.h"

#include "app/services/ServicePeerFixture.h"
#include "app/services/SharedServices.h"
#include "app/viewmodels/Connectivity.h"
#include "app/viewmodels/StoredRequestData.h"
#include "deployment/RequestEndpointTexts.h"
#include "deployment/RequestKindTexts.h"
#include "service_client/contracts/Service1Record04.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>

using namespace penmark;
using namespace penmark::test;

namespace {

// Drives the items list's processing run through real service calls, with the peer scripted to
// accept, refuse, fail or turn away the calls. A test serves the answers for the upload
// (`Service1Op03`) and the submission (`Service1Op01`), stores a request built by `ForPeer`, and
// starts the run with `RestartProcessing`. The run goes on in the event loop, so a test first
// waits for a log line or a navigator entry, then compares the stored statuses, the list rows, the
// endpoint's calls and the calls the peer received. Sign-in text, network override and shared
// services are static state, which `SetUp` must set before a run.
class ItemsRunServiceTest : public ServicePeerFixture, protected ItemsTestBase
{
protected:
    // The file service is the fixture's (the list's is the same object);
    // the navigator is the list's, which records log-in pages.
    using ItemsTestBase::navigator;
    using ServicePeerFixture::files;

    void SetUp() override
    {
        ServicePeerFixture::SetUp();
        // Both bases must work on one file service: a document that `ForPeer` inserts has to be
        // the one the run reads.
        SetUpItems(files);
        Connectivity::SetNetworkAccessOverride(4);
        SharedServices::Access()->SetLocationReader(LocationReader({}, LocationReader::DefaultTimeLimit));
        AppState::SetSignInText(QStringLiteral("session"));
        // Each test gets an answer to this operation; a test that clears the peer's routes has to
        // serve it again.
        Serve<Service1Op10Operation>({Result<Service1Op10Operation>(QStringLiteral("hello"))});
    }
    void TearDown() override
    {
        // The static values are reset first, so that neither the sign-in text nor the network
        // override reaches the next test.
        AppState::SetSignInText(QString());
        Connectivity::SetNetworkAccessOverride(std::nullopt);
        TearDownItems();
        ServicePeerFixture::TearDown();
    }

    // A stored request whose job names the peer's server configuration (or
    // `configuration`), with its document in the file service.
    StoredRequest ForPeer(const QString& id, std::optional<QString> configuration = std::nullopt)
    {
        const QString config = configuration.value_or(Configuration());
        StoredRequest record = Stored(id);
        const auto job = StoredRequestData::ReadJob(record);
        // The configuration goes into the job and into the definition's own text, and the job is
        // also set as the definition's request. Job data and page data are then both written back,
        // so the two stored forms of the request name the same server.
        job->SetValue003(std::make_shared<Service1Record04>());
        job->Value003()->SetValue027(config);
        RequestHolder holder = StoredRequestData::ReadHolder(record);
        // This is a copy, so its changes count only once `SetDefinition` hands it back to the
        // holder.
        RequestDefinition definition = holder.Definition();
        definition.SetRequest(job);
        definition.SetServerConfigText(config);
        holder.SetDefinition(definition);
        record.SetJobData(Protected(soap::DataContractJson::ToJsonText(*job)));
        record.SetPageData(Protected(QJsonDocument(holder.ToJson()).toJson(QJsonDocument::Compact)));
        // The identifier is part of the content, so "a" gets "%PDF-1.7 a" and an upload can be
        // matched to its request.
        files->files.insert(id + QStringLiteral(".pdf"), QByteArray("%PDF-1.7 ") + id.toUtf8());
        return record;
    }

    // The service's job result: the document key sealed for the client
    // certificate.
    peer::PeerResponse JobResult(const QByteArray& key)
    {
        // The client certificate is a PEM file, while `Certificate::FromDer` needs DER bytes,
        // hence the conversion.
        const QByteArray client = test::RunOpenssl({"x509", "-in", Client().CertPem(), "-outform", "DER"});
        const QByteArray sealed = CryptoService().EncryptForCertificate(key, Certificate::FromDer(client));
        return Result<Service1Op03Operation>(
            QStringLiteral("<Value216>true</Value216><SigningItems>%1</SigningItems>").arg(QString::fromLatin1(sealed.toBase64())));
    }
};

TEST_F(ItemsRunServiceTest, AnAcceptedRequestIsSubmittedWithItsRecoveredKeyDeletedAndReported)
{
    // The upload's answer brings the sealed key, and the submission's `Value216` then decides:
    // true is an acceptance, false a refusal.
    Serve<Service1Op03Operation>({JobResult("the document key")});
    Serve<Service1Op01Operation>({Result<Service1Op01Operation>(QStringLiteral("<Value216>true</Value216>"))});
    Store({ForPeer(QStringLiteral("a"))});
    ItemsViewModel model;
    model.SetPage(&page);

    model.RestartProcessing();

    // The root page and the endpoint's notice can come in either order, since notices are not
    // awaited, so the wait needs both.
    ASSERT_TRUE(WaitUntil([&] { return navigator.rootPages.size() == 1 && EndpointCalls(deployment::endpoint::EntryKey).size() == 1; }, 30000))
        << qPrintable(logger.AllText());
    EXPECT_TRUE(StoredStatuses().isEmpty());
    EXPECT_EQ(Listed(model), QStringList());
    const QList<peer::ServiceCall> uploads = CallsOf(QStringLiteral("Service1Op03"));
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(QByteArray::fromBase64(uploads.first().Value(QStringLiteral("arg0/Document/Content"))->toLatin1()),
              QByteArray("%PDF-1.7 a"));
    const QList<peer::ServiceCall> submissions = CallsOf(QStringLiteral("Service1Op01"));
    ASSERT_EQ(submissions.size(), 1);
    // The key has gone all the way round: sealed by `JobResult`, opened by the run, and sent on in
    // a form that opens to the same bytes.
    EXPECT_EQ(submissions.first().Opened(QStringLiteral("arg0/Value155")), QByteArray("the document key"));
    EXPECT_EQ(EndpointCalls(deployment::endpoint::EntryKey), QStringList{QStringLiteral("a")});
    // The two item notices are the started and the deleted value; they may arrive later than the
    // entry's, so they get their own wait.
    EXPECT_TRUE(WaitUntil([&] { return EndpointCalls(deployment::endpoint::ItemKey).size() == 2; }));
}

// The service answers the submission without accepting it: a refusal, not a
// failure. The request stays as failed, the endpoint hears the failed value,
// and the end of the run has no error line for it.
TEST_F(ItemsRunServiceTest, ARefusedSubmissionStaysAsFailedAndIsReportedAsRefused)
{
    Serve<Service1Op03Operation>({JobResult("the document key")});
    Serve<Service1Op01Operation>({Result<Service1Op01Operation>(QStringLiteral("<Value216>false</Value216>"))});
    Store({ForPeer(QStringLiteral("a"))});
    ItemsViewModel model;
    model.SetPage(&page);

    model.RestartProcessing();

    // A refusal opens no root page to wait for, so the log line marks the end here.
    ASSERT_TRUE(WaitUntil([&] { return logger.Contains(QStringLiteral("The run ends")); }, 30000))
        << qPrintable(logger.AllText());
    EXPECT_EQ(CallsOf(QStringLiteral("Service1Op01")).size(), 1);
    EXPECT_EQ(StoredStatuses(), (QMap<QString, int>{{QStringLiteral("a"), -1}}));
    EXPECT_EQ(Listed(model), QStringList{QStringLiteral("a:-1")});
    EXPECT_TRUE(model.Messages().isEmpty());
    const QString statusText = model.Items()->first()->StatusText();
    EXPECT_FALSE(statusText.isEmpty());
    // The row shows the reason meant for the person, "did not accept the documents", and not this
    // longer wording.
    EXPECT_FALSE(statusText.contains(QStringLiteral("did not accept the prepared documents"))) << qPrintable(statusText);
    EXPECT_EQ(EndpointCalls(deployment::endpoint::EntryKey), QStringList{QStringLiteral("a")});
    // The list has the values of all the calls, the started notice among them, so the failed value
    // is looked for rather than compared alone.
    EXPECT_TRUE(EndpointCalls(deployment::endpoint::ValueKey).contains(QString(deployment::endpoint::FailedValue)));
    EXPECT_TRUE(files->finishedJobs.isEmpty());
}

// A missing key is a failure, not a refusal: the status is -1 in both cases, but here the run also
// leaves one message.
TEST_F(ItemsRunServiceTest, WithoutADocumentKeyNothingIsSubmittedAndTheRequestFails)
{
    // The job result carries no key the client certificate opens.
    Serve<Service1Op03Operation>({Result<Service1Op03Operation>(QStringLiteral("<Value216>true</Value216>"))});
    // The submission would be accepted if it were made, so the absence of a call shows that the
    // run itself stopped.
    Serve<Service1Op01Operation>({Result<Service1Op01Operation>(QStringLiteral("<Value216>true</Value216>"))});
    Store({ForPeer(QStringLiteral("a"))});
    ItemsViewModel model;

    model.RestartProcessing();

    ASSERT_TRUE(WaitUntil([&] { return logger.Contains(QStringLiteral("The run ends")); }, 30000))
        << qPrintable(logger.AllText());
    EXPECT_TRUE(CallsOf(QStringLiteral("Service1Op01")).isEmpty());
    EXPECT_EQ(StoredStatuses(), (QMap<QString, int>{{QStringLiteral("a"), -1}}));
    EXPECT_EQ(model.Messages().size(), 1);
}

// A request the services did not take, signed in or not: the page's alert
// says which request was not sent and why, the request stays stored, and the
// list stays with its row and the same reason (a signed-in person is not
// taken to the root page).
TEST_F(ItemsRunServiceTest, ARequestNotSentIsSaidStaysStoredAndStaysListedWithItsReason)
{
    struct Case
    {
        const char* name;
        // How the services meet the request.
        enum
        {
            Refusal,
            Fault,
            Unreachable
        } way;
        bool signedIn;
        // In the fault case this is also the text the peer sends, so the reason is followed from
        // the service's answer to the row.
        QString reason; // a part of the reason the person reads
    };
    const QList<Case> cases = {
        {"the service does not accept the documents", Case::Refusal, true,
         QStringLiteral("did not accept the documents")},
        {"the service answers the upload with a fault", Case::Fault, true, QStringLiteral("SVC4711: the job is locked")},
        {"the service cannot be reached", Case::Unreachable, true, QStringLiteral("refused")},
        {"the service cannot be reached, nobody signed in", Case::Unreachable, false, QStringLiteral("refused")},
    };
    for (const Case& c : cases) {
        SetUpItems(files);
        page = RecordingPage();
        // The cases share one fixture: an old "The run ends" line would end the next wait at once,
        // and old alerts would upset the count.
        logger.lines.clear();
        navigator.rootPages.clear();
        AppState::SetSignInText(c.signedIn ? QStringLiteral("session") : QString());
        Peer().ClearRoutes();
        // Clearing the routes also removed the request endpoint, without which the run's notices
        // would find no answer.
        Peer().AddRoute(endpoint.Route());
        Serve<Service1Op10Operation>({Result<Service1Op10Operation>(QStringLiteral("hello"))});
        std::optional<QString> configuration;
        if (c.way == Case::Unreachable) {
            // A port nobody listens on any more.
            QTcpServer closed;
            ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
            // The port has to be read while the server listens; after `close` it is reported as 0.
            const quint16 port = closed.serverPort();
            closed.close();
            configuration = Configuration(
                {{QStringLiteral("ServiceAddress"), QStringLiteral("https://127.0.0.1:%1/Service1.svc").arg(port)}});
        } else if (c.way == Case::Fault) {
            const peer::PeerResponse fault = peer::SoapAnswers::Fault(QStringLiteral("s:Server"), c.reason);
            // The fault is scripted twice, so a second upload call would meet the same answer.
            Serve<Service1Op03Operation>({fault, fault});
        } else {
            // The upload has to succeed with a key, or the run would fail before the submission
            // that is refused here.
            Serve<Service1Op03Operation>({JobResult("the document key")});
            Serve<Service1Op01Operation>({Result<Service1Op01Operation>(QStringLiteral("<Value216>false</Value216>"))});
        }
        Store({ForPeer(QStringLiteral("a"), configuration)});
        ItemsViewModel model;
        model.SetPage(&page);

        model.RestartProcessing();

        ASSERT_TRUE(WaitUntil([&] { return logger.Contains(QStringLiteral("The run ends")); }, 30000))
            << c.name << qPrintable(logger.AllText());
        // Steps still queued when the log line appears are run first, so that the checks below,
        // such as no root page, see the final state.
        ASSERT_TRUE(RunPostedSteps());
        ASSERT_EQ(page.alerts.size(), 1) << c.name;
        EXPECT_EQ(page.alerts.first().at(0), QStringLiteral("Not all stored signing requests were sent")) << c.name;
        const QString summary = page.alerts.first().at(1);
        EXPECT_TRUE(summary.contains(QStringLiteral("Not sent (1):\n"))) << c.name << qPrintable(summary);
        ASSERT_EQ(Listed(model), QStringList{QStringLiteral("a:-1")}) << c.name;
        const QString rowReason = model.Items()->first()->StatusText();
        EXPECT_TRUE(rowReason.contains(c.reason, Qt::CaseInsensitive)) << c.name << qPrintable(rowReason);
        // The summary puts the identifier before the row's reason, as in "a: " and the text; upper
        // and lower case may differ between the two.
        EXPECT_TRUE(summary.contains(QStringLiteral("a: ") + rowReason, Qt::CaseInsensitive)) << c.name << qPrintable(summary);
        EXPECT_TRUE(model.IsListVisible()) << c.name;
        EXPECT_EQ(StoredStatuses(), (QMap<QString, int>{{QStringLiteral("a"), -1}})) << c.name;
        EXPECT_TRUE(navigator.rootPages.isEmpty()) << c.name;
        EXPECT_FALSE(model.IsBusy()) << c.name;
        EXPECT_FALSE(AppState::IsBusy()) << c.name;
    }
}

// A 401 ends the run at the log-in page, so the test waits for that page. The request keeps status
// 1, in progress, instead of -1, and no submission follows the rejected upload.
TEST_F(ItemsRunServiceTest, AnUnauthorizedServiceOpensTheLogInPageAndLeavesTheRequestInProgress)
{
    Peer().AddRoute({"POST", QString(), ActionOf<Service1Op03Operation>(),
                     peer::PeerRoute::Scripted({peer::PeerResponse::Text(401, "no entry", "text/plain")})});
    Store({ForPeer(QStringLiteral("a"))});
    ItemsViewModel model;

    model.RestartProcessing();

    ASSERT_TRUE(WaitUntil([&] { return navigator.loginPages.size() == 1; }, 30000)) << qPrintable(logger.AllText());
    // Entry 0 tells a service log-in from a proxy one, and entry 2 names the items list as the
    // kind the log-in was opened for.
    EXPECT_EQ(navigator.loginPages.first().at(0), QStringLiteral("service"));
    EXPECT_EQ(navigator.loginPages.first().at(2), QString(deployment::kind::ItemsKind));
    EXPECT_EQ(StoredStatuses(), (QMap<QString, int>{{QStringLiteral("a"), 1}}));
    EXPECT_TRUE(CallsOf(QStringLiteral("Service1Op01")).isEmpty());
}

} // namespace
