// The signing start of a request: the road from a signing request to the
// signing page against the local peer, and the checks of the job before a
// signing page is made.
#include "WorkflowPeerFixture.h"

#include "app/pages/requests/WorkflowTexts.h"
#include "app/signing/SigningPage.h"
#include "app/signing/SigningPage2.h"
#include "PdfBuilder.h"
#include "platform/ui/NavigationPage.h"
#include "service_client/contracts/Service1Record17.h"

#include <QCryptographicHash>

using namespace penmark;
using penmark::test::WorkflowPeerTest;

namespace {

using T = WorkflowTexts;

// Runs the signing start by two ways in: a Base64 request text given to Process takes the whole
// road with a local peer answering, while OpenSigningPageAsync is called directly with a job built
// in memory, so that one fault at a time can be put into it. Results are read from the app's main
// page, the alerts of the presenter and the static App state. That state and the presenter are
// shared by the passes of a loop, so each pass sets them up anew before it starts. The PDF below
// is the common document, and digests meant to match are computed from the bytes expected to be
// shown.
const QByteArray document = test::MakePdf({test::FixturePage{}});

QString base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// The job as service 1 answers it: the document with its digest and one item.
QString jobXml()
{
    // The digest is taken over the raw PDF bytes, not over their Base64 text; only afterwards are
    // both encoded for the XML.
    return QStringLiteral("<Value001>Lease</Value001>"
                          "<Document><Content>%1</Content><Digest>%2</Digest>"
                          "<DigestAlgorithm>SHA256</DigestAlgorithm></Document>"
                          "<SigningItems><Service1Record06><Id>item-1</Id></Service1Record06></SigningItems>")
        .arg(base64(document), base64(QCryptographicHash::hash(document, QCryptographicHash::Sha256)));
}

// An answer with an empty body and a Basic challenge. HTTP wants the WWW-Authenticate header on a
// 401, the status the device test passes in.
peer::PeerResponse challenge(int status)
{
    peer::PeerResponse response = peer::EndpointService::Text("", status);
    response.Headers.append(QPair<QByteArray, QByteArray>("WWW-Authenticate", "Basic realm=\"test\""));
    return response;
}

// Null has two causes: the main page is no navigation page, or its current page is no signing
// page. Callers must assert the result before they use it.
SigningPageBase* signingPage(ui::ContentPage* main)
{
    auto* navigation = qobject_cast<ui::NavigationPage*>(main);
    return navigation ? qobject_cast<SigningPageBase*>(navigation->CurrentPage()) : nullptr;
}

// Adds to the peer fixture a job that passes the checks as it stands, so a test changes only the
// part it is about.
class SigningStart : public WorkflowPeerTest
{
protected:
    void TearDown() override
    {
        // The mode is set through a static call and not on a fixture object. Without this reset
        // the last mode of a loop, 2, could reach the next test.
        App::SetSigningPageMode(0);
        WorkflowPeerTest::TearDown();
    }

    // A job with the document as content, its digest and `items` items.
    static std::shared_ptr<Service1Record17> Job(int items = 1)
    {
        auto job = std::make_shared<Service1Record17>();
        auto record = std::make_shared<Service1Record03>();
        record->SetContent(document);
        // The record takes the 32 raw digest bytes, where the XML of jobXml carries the same
        // digest as Base64.
        record->SetDigest(QCryptographicHash::hash(document, QCryptographicHash::Sha256));
        record->SetDigestAlgorithm(QStringLiteral("SHA256"));
        job->SetDocument(record);
        auto list = std::make_shared<soap::RecordList<Service1Record06>>();
        // Identifiers count from 1, so the first item is "item-1", the value the tests expect as
        // current item. Job(0) skips the loop and gives a list that is empty but not null.
        for (int i = 1; i <= items; ++i) {
            auto item = std::make_shared<Service1Record06>();
            item->SetId(QStringLiteral("item-%1").arg(i));
            list->append(item);
        }
        job->SetSigningItems(list);
        return job;
    }
};

// The road for each signing-page mode: the endpoint hears of the start
// before the job is fetched, and the page made for the mode holds the job.
TEST_F(SigningStart, ASigningRequestOpensThePageOfTheModeWithTheJobsDocument)
{
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        // The framework has already run SetUp once, so each pass first takes that fixture down and
        // builds a new one. The calls stay paired, as the last SetUp is matched by the framework's
        // own TearDown.
        TearDown();
        endpoint = peer::EndpointService(QStringLiteral("/endpoint"));
        SetUp();
        // Must follow the TearDown above, which puts the mode back to 0.
        App::SetSigningPageMode(mode);
        // The answer has to be in place before Process runs, because the job is fetched during
        // that call.
        Serve<Service1Op02Operation>({Result<Service1Op02Operation>(jobXml())});

        Process(Request().Text());

        SigningPageBase* signing = signingPage(app->MainPage());
        ASSERT_NE(signing, nullptr);
        // Mode 1 alone gives SigningPage; modes 0 and 2 both give SigningPage2. The two casts
        // together show that the page is of the one type and not of the other.
        EXPECT_EQ(qobject_cast<SigningPage*>(signing) != nullptr, mode == 1);
        EXPECT_EQ(qobject_cast<SigningPage2*>(signing) != nullptr, mode != 1);
        EXPECT_EQ(signing->DocumentBytes(), document);
        EXPECT_EQ(signing->JobResponse(), QStringLiteral("topic-1"));
        EXPECT_EQ(App::CurrentJob()->Value001(), QStringLiteral("Lease"));
        EXPECT_EQ(App::CurrentItemId(), QStringLiteral("item-1"));
        EXPECT_TRUE(presenter->Alerts().isEmpty());
        EXPECT_FALSE(page->IsBusy());
        // The signing page manages the application's busy state from here.
        EXPECT_TRUE(App::IsBusy());
        // A GET is listed by its X-Penmark-Sign header and any other method as "service". The
        // comparison of the whole list therefore checks the order and also rules out extra
        // requests: a second fetch would add another "service", a GET without the header an empty
        // text.
        QStringList order;
        for (const peer::PeerRequest& request : Requests())
            order.append(request.Method == "GET" ? QString::fromUtf8(request.Header("X-Penmark-Sign"))
                                                 : QStringLiteral("service"));
        EXPECT_EQ(order, (QStringList{QStringLiteral("request-1"), QStringLiteral("service")}));
    }
}

// What stops a signing start before any page is made. The current item is
// the job's first item once the job has one, before its document is
// checked; a job without a first item leaves it as it was.
TEST_F(SigningStart, AJobThatFailsItsChecksEndsInAnAlertWithTheCurrentItemSetBeforeTheCheck)
{
    enum class Fault { NoJob, EmptyList, NullFirstItem, NoDocument, DigestMismatch, UnknownAlgorithm, MissingFile };
    // Differs from "item-1", so the check can tell a current item left alone from one that was
    // set.
    const QString earlier = QStringLiteral("earlier-item");
    const QString first = QStringLiteral("item-1");
    const struct
    {
        const char* name;
        Fault fault;
        // An empty message means that only the title is compared.
        QString title, message;
        QString currentItem;
    } cases[] = {
        {"no job", Fault::NoJob, T::CommonTitle, T::NoJobMessage, earlier},
        {"empty item list", Fault::EmptyList, T::CommonTitle, T::NoItemMessage, earlier},
        {"null first item", Fault::NullFirstItem, T::CommonTitle, T::NoItemMessage, earlier},
        {"neither content nor file: nothing to check", Fault::NoDocument, T::CommonTitle, T::NotVerifiedMessage, first},
        {"digest mismatch", Fault::DigestMismatch, T::SigningStartFailedTitle, {}, first},
        {"unknown algorithm", Fault::UnknownAlgorithm, T::SigningStartFailedTitle, {}, first},
        {"document file missing", Fault::MissingFile, T::SigningStartFailedTitle, {}, first},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new presenter starts with no alerts, so the count of exactly one below belongs to this
        // case alone.
        presenter = test::ScriptedAlertPresenter::Install();
        presenter->SetHoldUnscripted(false);
        // Set again for each case, since the later cases leave "item-1" behind.
        App::SetCurrentItemId(earlier);
        // Both busy flags are raised first. Their being false at the end then shows that the
        // failed start cleared them, not that they were never set.
        App::SetIsBusy(true);
        page->SetIsBusy(true);
        std::shared_ptr<Service1Record17> job = Job();
        switch (c.fault) {
        case Fault::NoJob:
            job = nullptr;
            break;
        case Fault::EmptyList:
            job = Job(0);
            break;
        case Fault::NullFirstItem:
            // The list becomes null, "item-1". A valid second item does not help: the start looks
            // at the first place and ends with the no-item message.
            job->SigningItems()->insert(0, nullptr);
            break;
        case Fault::NoDocument:
            // Job() sets no file name, so without content there is no source left at all, although
            // the digest is still there.
            job->Document()->SetContent(QByteArray());
            break;
        case Fault::DigestMismatch:
            // As long as a real SHA-256 digest, 32 bytes, so the values differ and not the
            // lengths.
            job->Document()->SetDigest(QByteArray(32, 'x'));
            break;
        case Fault::UnknownAlgorithm:
            job->Document()->SetDigestAlgorithm(QStringLiteral("MD5"));
            break;
        case Fault::MissingFile:
            // The content has to go too, because it is taken before the file and would let the
            // start succeed. No file named missing.pdf is put into the file store.
            job->Document()->SetContent(QByteArray());
            job->Document()->SetFileName(QStringLiteral("missing.pdf"));
            break;
        }

        test::RunTask(page->OpenSigningPageAsync(job, QStringLiteral("text")));

        // Asserted rather than expected, since the lines below read the first alert.
        ASSERT_EQ(presenter->Alerts().size(), 1);
        EXPECT_EQ(presenter->Alerts().at(0).Request.Title, c.title);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(presenter->Alerts().at(0).Request.Message, c.message);
        }
        EXPECT_EQ(app->MainPage(), page);
        EXPECT_EQ(App::CurrentItemId(), c.currentItem);
        EXPECT_FALSE(page->IsBusy());
        EXPECT_FALSE(App::IsBusy());
    }
}

// The document comes from the record's content, else from the file it
// names; the notice shows whenever the record asks.
TEST_F(SigningStart, TheDocumentComesFromTheContentTheFileOrNothing)
{
    files->files.insert(QStringLiteral("lease.pdf"), document);
    // Two pages against the one page of lease.pdf, so the bytes tell which source was used.
    const QByteArray other = test::MakePdf({test::FixturePage{}, test::FixturePage{}});
    const struct
    {
        const char* name;
        QByteArray content;
        QString fileName;
        bool notice;
        QByteArray shown;
    } cases[] = {
        {"content before the file", other, QStringLiteral("lease.pdf"), false, other},
        {"the file", QByteArray(), QStringLiteral("lease.pdf"), true, document},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter = test::ScriptedAlertPresenter::Install();
        presenter->SetHoldUnscripted(false);
        // The case before left a signing page as main page; the start should begin from the root
        // page each time.
        app->SetMainPage(page);
        std::shared_ptr<Service1Record17> job = Job();
        job->Document()->SetContent(c.content);
        job->Document()->SetFileName(c.fileName);
        job->Document()->SetValue021(c.notice);
        // The digest fits only the expected source. In the first case it is that of the two-page
        // document, so reading lease.pdf instead would fail the digest check as well.
        job->Document()->SetDigest(QCryptographicHash::hash(c.shown, QCryptographicHash::Sha256));

        test::RunTask(page->OpenSigningPageAsync(job, QStringLiteral("text")));

        SigningPageBase* signing = signingPage(app->MainPage());
        ASSERT_NE(signing, nullptr);
        EXPECT_EQ(signing->DocumentBytes(), c.shown);
        // The notice does not stop the start: in the second case the alert is recorded and the
        // signing page is open all the same.
        EXPECT_EQ(presenter->Alerts().size(), c.notice ? 1 : 0);
        if (c.notice) {
            EXPECT_EQ(presenter->Alerts().at(0).Request.Title, T::VerifyNoticeTitle);
        }
    }
}

} // namespace

namespace {

// A request kept on the device opens the signing page with its own job (its
// document file beside it, holding the document it carries); the endpoint
// is told, and the request's source is kept under its identifier. Its
// failures, a 401 too, end in its own alert (no log-in page).
TEST_F(SigningStart, ARequestKeptOnTheDeviceOpensWithItsOwnJob)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        TearDown();
        endpoint = peer::EndpointService(QStringLiteral("/endpoint"));
        SetUp();
        // Scripted only now, because the endpoint object was replaced above and a script given
        // earlier would be lost with the old one.
        if (refused)
            endpoint.Script("X-Penmark-Sign", {challenge(401)});
        // The configuration is itself XML and is escaped to stay plain text inside its element.
        // All four values go into one arg call, which fills the places in a single pass, so a
        // percent sign in a value is not taken for a place.
        const QString xml =
            QStringLiteral("<?xml version=\"1.0\"?><SigningRequest><RequestId>local-1</RequestId><Kind>LocalFile</Kind>"
                           "<RequestEndpoint>%1</RequestEndpoint><ServerConfiguration>%2</ServerConfiguration>"
                           "<Document><FileName>kept.pdf</FileName><Content>%3</Content><Digest>%4</Digest>"
                           "<DigestAlgorithm>SHA256</DigestAlgorithm></Document>"
                           "<Items><Item><RequestId>item-7</RequestId><Caption>c</Caption><Signer>s</Signer>"
                           "<Role>r</Role><ItemReference>b</ItemReference></Item></Items></SigningRequest>")
                .arg(Peer().Address(QStringLiteral("/endpoint")).toString(), Request().Configuration->toHtmlEscaped(),
                     base64(document),
                     base64(QCryptographicHash::hash(document, QCryptographicHash::Sha256)));
        files->files.insert(QStringLiteral("kept.xml"), xml.toUtf8());
        files->files.insert(QStringLiteral("kept.pdf"), document);
        // The text handed over names only kept.xml and has no identifier. The "local-1" and
        // "item-7" expected below can thus come only from the kept request.
        const QString text = base64(QStringLiteral("<?xml version=\"1.0\"?><SigningRequest><Kind>LocalFile</Kind>"
                                                   "<Document><FileName>kept.xml</FileName></Document></SigningRequest>")
                                        .toUtf8());

        Process(text);

        // Checked before the passes part: the endpoint is called once with the kept identifier,
        // and the source is stored, even when the answer is a 401.
        EXPECT_EQ(EndpointCalls(QLatin1String("X-Penmark-Sign")), QStringList{QStringLiteral("local-1")});
        EXPECT_EQ(App::WorkflowValues().value(QStringLiteral("local-1")), QVariant(QStringLiteral("kept.pdf")));
        if (refused) {
            EXPECT_EQ(app->MainPage(), page);
            EXPECT_EQ(Titles(), QStringList{T::LocalSigningTitle});
            EXPECT_FALSE(App::IsBusy());
            continue;
        }
        SigningPageBase* signing = signingPage(app->MainPage());
        ASSERT_NE(signing, nullptr);
        EXPECT_EQ(signing->DocumentBytes(), document);
        EXPECT_EQ(signing->JobResponse(), QStringLiteral("topic-1"));
        EXPECT_EQ(App::CurrentItemId(), QStringLiteral("item-7"));
    }
}

} // namespace
