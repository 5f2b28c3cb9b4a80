// The demo's services against the application's own clients: what the demo
// links and the peer's answers carry must be enough for a person to sign.

#include "ServicePeerFixture.h"

#include "app/foundation/AppSettings.h"
#include "app/foundation/Certificate.h"
#include "app/foundation/CryptoService.h"
#include "app/foundation/RequestHolder.h"
#include "app/signing/SignatureStamper.h"
#include "deployment/RequestKindTexts.h"
#include "peer/DemoServices.h"
#include "platform/core/Error.h"
#include "service_client/contracts/Service1Record06.h"
#include "service_client/contracts/Service1Record45.h"
#include "PdfChecks.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace penmark;
using test::RunTask;

namespace {

class DemoServicesTest : public test::ServicePeerFixture
{
protected:
    void SetUp() override
    {
        ServicePeerFixture::SetUp();
        demo = std::make_unique<peer::DemoServices>(kit.path(), Peer().BaseAddress());
        demo->Apply(Peer());
    }

    RequestDefinition Definition(const QString& name) const
    {
        for (const peer::DemoLink& link : demo->Links()) {
            if (link.Name == name)
                return RequestHolder(link.Link.mid(link.Link.indexOf(u':') + 1)).Definition();
        }
        throw std::runtime_error("no such demo link");
    }

    QList<peer::ServiceCall> DemoCalls(const QString& operation) const
    {
        QList<peer::ServiceCall> calls;
        for (const peer::ServiceCall& call : demo->Services().Calls()) {
            if (call.Operation == operation)
                calls.append(call);
        }
        return calls;
    }

    QTemporaryDir kit;
    std::unique_ptr<peer::DemoServices> demo;
};

TEST_F(DemoServicesTest, SigningLinkFetchesAJobWhoseDocumentMatchesItsDigestAndSubmissionsAreAccepted)
{
    const RequestDefinition definition = Definition(QStringLiteral("sign"));
    ASSERT_EQ(definition.Kind(), QString(deployment::kind::SignKind));

    const auto fetched = RunTask(access->Service1OperationBAsync(definition), 30000);
    const std::shared_ptr<Service1Record17> job = fetched.first;
    ASSERT_TRUE(job && job->Document());
    const auto document = job->Document();
    EXPECT_TRUE(document->Content().startsWith("%PDF-"));
    EXPECT_EQ(QCryptographicHash::hash(document->Content(), QCryptographicHash::Sha256), document->Digest());
    EXPECT_EQ(document->DigestAlgorithm(), QStringLiteral("SHA256"));
    ASSERT_TRUE(job->SigningItems());
    ASSERT_EQ(job->SigningItems()->size(), 2);
    EXPECT_EQ(job->SigningItems()->at(1)->PageNumber(), 2);

    // The services read the request as theirs: signed header, data opened.
    const auto fetches = DemoCalls(QStringLiteral("Service1Op02"));
    ASSERT_EQ(fetches.size(), 1);
    EXPECT_TRUE(fetches.first().SignatureVerified);
    EXPECT_EQ(fetches.first().Opened(QStringLiteral("arg0/Value155")), QByteArray("demo request data"));

    // The fetched job is submitted as it stands.
    const auto answer = RunTask(access->SubmitDocumentAsync(QByteArray("PNG image"), QByteArray("signature data"),
                                                            job, job->SigningItems()->at(0)->Id()),
                                30000);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->Value216());
    // The signing page shows the document the answer carries; none means "not signed".
    EXPECT_EQ(answer->Document(), peer::DemoServices::Document());
    const auto submissions = DemoCalls(QStringLiteral("Service1Op01"));
    ASSERT_EQ(submissions.size(), 1);
    EXPECT_TRUE(submissions.first().SignatureVerified);
}

TEST_F(DemoServicesTest, RequestEndpointsAcceptTheStartAndTheLoginRoadWantsTheDemoUser)
{
    const RequestDefinition signing = Definition(QStringLiteral("sign"));
    HeaderHttpClient open(signing.RequestEndpoint());
    EXPECT_EQ(RunTask(open.Request01Async(QString(deployment::kind::SignKind), signing.Text1()), 30000), QString());

    const RequestDefinition login = Definition(QStringLiteral("login"));
    HeaderHttpClient guarded(login.RequestEndpoint());
    try {
        RunTask(guarded.Request01Async(QString(deployment::kind::SignKind), login.Text1()), 30000);
        FAIL() << "the log-in road's endpoint accepted a call without credentials";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.StatusCode(), 401);
    }

    AppSettings::SetUserName(QLatin1String(peer::DemoServices::UserName));
    AppSettings::SetPassword(QLatin1String(peer::DemoServices::Password));
    HeaderHttpClient signedIn(login.RequestEndpoint());
    EXPECT_EQ(RunTask(signedIn.Request01Async(QString(deployment::kind::SignKind), login.Text1()), 30000), QString());
}

TEST_F(DemoServicesTest, LocalRequestCarriesItsJobWithAVerifiableDocument)
{
    files->files[QLatin1String(peer::DemoServices::LocalRequestFile)] = demo->LocalRequestXml();
    const RequestDefinition local = Definition(QStringLiteral("local"));
    EXPECT_EQ(local.Kind(), QString(deployment::kind::LocalSignKind));
    ASSERT_TRUE(local.Request() && local.Request()->Document());
    const auto document = local.Request()->Document();
    EXPECT_EQ(QCryptographicHash::hash(document->Content(), QCryptographicHash::Sha256), document->Digest());
    // The stamping reads the document from the file it names, beside the request.
    EXPECT_EQ(document->FileName(), QLatin1String(peer::DemoServices::DocumentFile));
    ASSERT_TRUE(local.Request()->SigningItems());
    EXPECT_EQ(local.Request()->SigningItems()->size(), 2);
    EXPECT_TRUE(local.RequestEndpoint().startsWith(Peer().BaseAddress().toString()));
}

namespace {

// A signature image as the pad exports it: a white pad `width` x 150 pixels
// with strokes written across its middle, from a fifth to nearly the bottom.
QByteArray padSignature(int width)
{
    QImage pad(width, 150, QImage::Format_ARGB32_Premultiplied);
    pad.fill(Qt::white);
    {
        QPainter painter(&pad);
        painter.setPen(QPen(Qt::black, 2));
        const QPolygonF stroke{{0.10, 0.70}, {0.16, 0.30}, {0.19, 0.20}, {0.28, 0.75}, {0.37, 0.25},
                               {0.50, 0.40}, {0.58, 0.65}, {0.70, 0.70}, {0.90, 0.35}, {0.50, 0.85}};
        QPolygonF scaled;
        for (const QPointF& point : stroke)
            scaled << QPointF(point.x() * pad.width(), point.y() * pad.height());
        painter.drawPolyline(scaled);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pad.save(&buffer, "PNG");
    return png;
}

// The rows of a rendered page holding a pixel darker than `limit` (0..255)
// that is light on `before` (the same page without what is looked for).
QList<int> rowsDarkerThan(const QImage& page, int limit, const QImage& before = QImage())
{
    QList<int> rows;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < limit && (before.isNull() || qGray(before.pixel(x, y)) > 200)) {
                rows.append(y);
                break;
            }
        }
    }
    return rows;
}

} // namespace

// The local route stamps each signature into the demo document: rendered,
// each page shows the signature's ink standing on that page's signature
// line (within an inch above it), whatever the width of the pad.
TEST_F(DemoServicesTest, StampedSignaturesStandOnTheirPagesSignatureLines)
{
    constexpr double scale = 2.0; // pixels per point
    const QByteArray document = peer::DemoServices::Document();
    files->files[QLatin1String(peer::DemoServices::LocalRequestFile)] = demo->LocalRequestXml();
    const RequestDefinition local = Definition(QStringLiteral("local"));
    ASSERT_TRUE(local.Request() && local.Request()->SigningItems());
    const auto items = local.Request()->SigningItems();
    ASSERT_EQ(items->size(), 2);

    for (const int padWidth : {320, 690}) {
        for (const auto& item : *items) {
            const int page = item->PageNumber() - 1;
            // The line is the only grey ink of the unsigned page's lower half.
            const QImage unsigned_ = test::RenderPage(document, page, scale);
            ASSERT_FALSE(unsigned_.isNull());
            const QList<int> lineRows = rowsDarkerThan(
                unsigned_.copy(0, unsigned_.height() / 2, unsigned_.width(), unsigned_.height() / 2), 200);
            ASSERT_FALSE(lineRows.isEmpty()) << "page " << page + 1;
            const int line = unsigned_.height() / 2 + lineRows.first();

            files->files[QLatin1String(peer::DemoServices::DocumentFile)] = document;
            QByteArray stamped = document;
            SignatureStamper::StampSignature(*local.Request(), *item, padSignature(padWidth), stamped, files.get(),
                                             StampSizeRule::FitWidth);
            const QImage signedPage = test::RenderPage(stamped, page, scale);
            // The signature's ink: dark where the unsigned page is light.
            const QList<int> ink = rowsDarkerThan(signedPage, 100, unsigned_);
            ASSERT_FALSE(ink.isEmpty()) << "page " << page + 1 << ", pad " << padWidth;
            EXPECT_GE(ink.first(), line - int(72 * scale)) << "page " << page + 1 << ", pad " << padWidth
                                                          << ": ink more than an inch above the line";
            EXPECT_LE(ink.last(), line) << "page " << page + 1 << ", pad " << padWidth << ": ink below the line";
            EXPECT_GE(ink.last(), line - int(24 * scale)) << "page " << page + 1 << ", pad " << padWidth
                                                         << ": the signature floats above the line";
            // The line stays visible beside and under the signature.
            EXPECT_LT(qGray(signedPage.pixel(int(290 * scale), line)), 200) << "page " << page + 1;
        }
    }
}

TEST_F(DemoServicesTest, ServicesKeepTheirKeyPairBetweenRuns)
{
    const peer::DemoServices again(kit.path(), Peer().BaseAddress());
    EXPECT_EQ(again.Keys().CertificateDer(), demo->Keys().CertificateDer());

    // The key read back opens what a client enveloped for the certificate.
    const Certificate certificate = Certificate::FromDer(again.Keys().CertificateDer());
    const QByteArray envelope = CryptoService().EncryptEnvelope(QByteArray("document key"), certificate);
    EXPECT_EQ(again.Keys().OpenEnvelope(envelope), QByteArray("document key"));
}

} // namespace
