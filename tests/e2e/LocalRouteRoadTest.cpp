// The local route: a request kept in the application's files is signed on
// the device, each item stamped into the document and kept in the local
// database; the items page's run then takes the kept request to the
// services (the document uploaded, the signatures submitted with the
// document key the service sealed for the client certificate). A 401 in
// that run goes through the log-in page back to the items page.
#include "EndToEndTest.h"

#include "app/crypto/OpensslTool.h"
#include "app/foundation/Certificate.h"
#include "app/foundation/CryptoService.h"
#include "app/foundation/IFileService.h"
#include "app/foundation/LocalDatabase.h"
#include "app/pages/account/ItemGroupCell.h"
#include "app/pages/account/ItemsPage.h"
#include "app/pages/account/LoginPage.h"
#include "app/shell/App.h"
#include "app/signing/LocalSubmitRoute.h"
#include "app/state/AppState.h"
#include "app/viewmodels/Connectivity.h"
#include "app/viewmodels/ItemsViewModel.h"
#include "deployment/HostTexts.h"
#include "deployment/RequestTexts.h"
#include "app/state/AppState.h"
#include "platform/ui/DependencyService.h"
#include "platform/ui/ListView.h"
#include "platform/ui/NavigationPage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

namespace penmark::test {
namespace {

namespace rt = deployment::request;

const QString requestFile = QStringLiteral("e2e-local-request.xml");
const QString documentFile = QStringLiteral("e2e-lease.pdf");
const QByteArray documentKey = "e2e-document-key-5150";

// qpdf on `pdf`: its exit code and what it printed.
std::pair<int, QByteArray> qpdf(const QStringList& arguments, const QByteArray& pdf)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("document.pdf"));
    WriteFile(file, pdf);
    QProcess process;
    process.start(QStringLiteral("qpdf"), arguments + QStringList{file});
    process.waitForFinished(30000);
    return {process.exitCode(), process.readAllStandardOutput() + process.readAllStandardError()};
}

class LocalRouteRoad : public EndToEndTest
{
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        // The items page's run goes only when the device is online.
        Connectivity::SetNetworkAccessOverride(4);
        App::SetSigningPageMode(1);
    }
    void TearDown() override
    {
        Connectivity::SetNetworkAccessOverride(std::nullopt);
        EndToEndTest::TearDown();
    }

    // The kept request: the document (kept beside it, the file the stamps
    // go into) with its digest, and two items to stamp.
    QByteArray LocalRequestXml()
    {
        const QByteArray document = Document();
        QByteArray bytes;
        QXmlStreamWriter xml(&bytes);
        xml.writeStartDocument();
        xml.writeStartElement(QString(rt::RootElement));
        xml.writeTextElement(QString(rt::Identifier), QStringLiteral("E2E-LOCAL-1"));
        xml.writeTextElement(QString(rt::Kind), QString(rt::LocalFileKind));
        xml.writeTextElement(QString(rt::RequestEndpoint), Peer().Address(QLatin1String(EndpointPath)).toString());
        xml.writeTextElement(QString(rt::ServerConfiguration), Configuration());
        xml.writeStartElement(QString(rt::DocumentElement));
        xml.writeTextElement(QString(rt::FileName), documentFile);
        xml.writeTextElement(QString(rt::Title), QStringLiteral("Lease contract"));
        xml.writeTextElement(QString(rt::Content), QString::fromLatin1(document.toBase64()));
        xml.writeTextElement(QString(rt::Digest),
                             QString::fromLatin1(QCryptographicHash::hash(document, QCryptographicHash::Sha256).toBase64()));
        xml.writeTextElement(QString(rt::DigestAlgorithm), QStringLiteral("SHA256"));
        xml.writeEndElement();
        xml.writeStartElement(QString(rt::ItemList));
        for (int i = 1; i <= 2; ++i) {
            xml.writeStartElement(QString(rt::Item));
            xml.writeTextElement(QString(rt::Identifier), QStringLiteral("LOCAL-ITEM-%1").arg(i));
            xml.writeTextElement(QString(rt::PageNumber), QStringLiteral("1"));
            xml.writeTextElement(QString(rt::StampX), QString::number(40 + 150 * (i - 1)));
            xml.writeTextElement(QString(rt::StampY), QStringLiteral("200"));
            xml.writeTextElement(QString(rt::Caption), QStringLiteral("Signature %1").arg(i));
            xml.writeTextElement(QString(rt::Signer), QStringLiteral("Signer %1").arg(i));
            xml.writeTextElement(QString(rt::Role), QStringLiteral("tenant"));
            xml.writeTextElement(QString(rt::ItemReference), QStringLiteral("LOCAL-ITEM-%1").arg(i));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeTextElement(QString(rt::JobText), QStringLiteral("E2E-LOCAL-JOB"));
        xml.writeEndElement();
        xml.writeEndDocument();
        return bytes;
    }

    QString LocalLink() const
    {
        QByteArray bytes;
        QXmlStreamWriter xml(&bytes);
        xml.writeStartDocument();
        xml.writeStartElement(QString(rt::RootElement));
        xml.writeTextElement(QString(rt::Kind), QString(rt::LocalFileKind));
        xml.writeStartElement(QString(rt::DocumentElement));
        xml.writeTextElement(QString(rt::FileName), requestFile);
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndDocument();
        return QString(deployment::LinkScheme) + u':' + QString::fromLatin1(bytes.toBase64());
    }

    // The service's answer to the document upload: the document key sealed
    // for the client certificate.
    static peer::PeerResponse UploadAnswer()
    {
        const QByteArray sealed =
            CryptoService().EncryptForCertificate(documentKey, Certificate::FromDer(ClientCertificateDer()));
        return Result<Service1Op03Operation>(QStringLiteral("<Value216>true</Value216><SigningItems>%1</SigningItems>")
                                                 .arg(QString::fromLatin1(sealed.toBase64())));
    }

    SigningPageBase* CurrentSigningPage() const
    {
        auto* navigation = qobject_cast<ui::NavigationPage*>(Application().MainPage());
        return navigation ? qobject_cast<SigningPageBase*>(navigation->CurrentPage()) : nullptr;
    }

    ItemsPage* WaitForItemsPage()
    {
        ItemsPage* found = nullptr;
        WaitUntil(
            [&] {
                auto* navigation = qobject_cast<ui::NavigationPage*>(Application().MainPage());
                found = navigation ? qobject_cast<ItemsPage*>(navigation->CurrentPage()) : nullptr;
                return found != nullptr;
            },
            20000);
        return found;
    }

    // Signs both items of the kept request on the device; answers the
    // stamped document.
    QByteArray SignLocally()
    {
        const auto files = ui::DependencyService::Get<IFileService>();
        files->SaveFile(documentFile, Document());
        files->SaveFile(requestFile, LocalRequestXml());
        EXPECT_EQ(SendLink(LocalLink()), 0);
        SigningPageBase* page = WaitForSigningPage();
        EXPECT_NE(page, nullptr) << qPrintable(AlertTexts().join(u'\n'));
        if (!page)
            return {};
        EXPECT_TRUE(page->KeepLocally());
        AcceptAndSign(page);
        SignItem(page);
        EXPECT_EQ(page->CurrentIndex(), 1) << qPrintable(AlertTexts().join(u'\n'));
        AcceptAndSign(page);
        SignItem(page);
        EXPECT_EQ(page->MessageLabel->text(), SigningPageBase::CompletedText) << qPrintable(AlertTexts().join(u'\n'));
        const QByteArray stamped = page->DocumentBytes();
        EXPECT_TRUE(Submissions().isEmpty()) << "the local route submits nothing";
        return stamped;
    }
};

TEST_F(LocalRouteRoad, TheKeptRequestIsStampedOnTheDeviceAndTheItemsRunSubmitsIt)
{
    const QByteArray stamped = SignLocally();
    ASSERT_FALSE(stamped.isEmpty());
    EXPECT_TRUE(stamped.startsWith(Document())) << "stamps are added as an update of the document";
    const auto [check, checked] = qpdf({QStringLiteral("--check")}, stamped);
    EXPECT_EQ(check, 0) << checked.constData();
    // Both signature images sit on the page the items name, beside what
    // the page showed before.
    const QStringList pages{QStringLiteral("--json"), QStringLiteral("--json-key=pages")};
    const auto [shown, json] = qpdf(pages, stamped);
    EXPECT_EQ(shown, 0);
    const auto images = [](const QByteArray& text) { return text.count("\"name\": \"/Stamp"); };
    EXPECT_EQ(images(json), images(qpdf(pages, Document()).second) + 2) << json.left(2000).constData();

    Serve<Service1Op03Operation>({UploadAnswer()});
    ServeJob(JobXml(1), {Result<Service1Op01Operation>(QStringLiteral("<Value216>true</Value216>"))});
    ASSERT_EQ(SendLink(KindLink(QStringLiteral("Items"))), 0);
    ItemsPage* items = WaitForItemsPage();
    ASSERT_NE(items, nullptr) << qPrintable(AlertTexts().join(u'\n'));
    // The list sends what it holds by itself.
    const QPointer<ItemsViewModel> run = items->ViewModel();

    ASSERT_TRUE(WaitUntil([this] { return !Submissions().isEmpty(); }, 30000)) << qPrintable(AlertTexts().join(u'\n'));
    const QList<peer::ServiceCall> uploads = CallsOf(QStringLiteral("Service1Op03"));
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_TRUE(QByteArray::fromBase64(uploads.first().Value(QStringLiteral("arg0/Document/Content")).value_or(QString()).toLatin1())
                    .startsWith("%PDF-"));
    const peer::ServiceCall submission = Submissions().first();
    EXPECT_EQ(submission.Opened(QStringLiteral("arg0/Value155")), documentKey);
    const QList<peer::ReceivedValue> kept = submission.All(SubmittedDocument + QStringLiteral("Value175"));
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept.at(0).Text, QStringLiteral("LOCAL-ITEM-1"));
    EXPECT_EQ(kept.at(1).Text, QStringLiteral("LOCAL-ITEM-2"));
    KeepSecret(QString::fromLatin1(documentKey));
    // The run ends (its view model may go with the page it leaves).
    EXPECT_TRUE(WaitUntil([&] { return !run || !run->IsBusy(); }, 30000));
}

// The kept request opened again once it is signed: the file now carries the
// first run's stamps, so it is no longer the document the request carries.
// The new page says so as it opens and offers nothing to sign; the file and
// the kept request stay as the first run left them, and control goes back
// to the caller as at the end of the first run.
TEST_F(LocalRouteRoad, TheKeptRequestOpenedAgainOnceSignedIsRefusedAsThePageOpens)
{
    ASSERT_FALSE(SignLocally().isEmpty());
    ASSERT_TRUE(WaitUntilIdle());
    const auto files = ui::DependencyService::Get<IFileService>();
    const QByteArray signedFile = files->OpenStream(documentFile, 0).value_or(QByteArray());
    ASSERT_TRUE(signedFile.startsWith(Document()) && signedFile != Document());
    const QPointer<SigningPageBase> first = CurrentSigningPage();
    const qsizetype returns = OpenedLinks().size();

    ASSERT_EQ(SendLink(LocalLink()), 0);

    QPointer<SigningPageBase> again;
    ASSERT_TRUE(WaitUntil([&] {
        SigningPageBase* page = CurrentSigningPage();
        again = page != first.data() && page && !page->FirstAppearance() ? page : nullptr;
        return !again.isNull();
    }, 20000)) << qPrintable(AlertTexts().join(u'\n'));
    const QString told = SigningPageBase::DocumentRefusedTitle + u'|' + LocalSubmitRoute::NotTheDocumentText(documentFile);
    ASSERT_TRUE(WaitUntil([&] { return AlertTexts().contains(told); })) << qPrintable(AlertTexts().join(u'\n'));
    ASSERT_TRUE(WaitUntil([&] { return OpenedLinks().size() == returns + 1; })) << qPrintable(AlertTexts().join(u'\n'));
    ASSERT_FALSE(again.isNull());
    EXPECT_EQ(again->MessageLabel->text(), SigningPageBase::DocumentRefusedText);
    EXPECT_FALSE(again->SignButton->isVisible());
    EXPECT_FALSE(again->NoSignatureButton->isVisible());
    EXPECT_EQ(files->OpenStream(documentFile, 0).value_or(QByteArray()), signedFile);
    const QList<StoredRequest> kept = AppState::Database() ? AppState::Database()->GetAll() : QList<StoredRequest>{};
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().Entries().value_or(QStringList()).size(), 2);
    EXPECT_TRUE(Submissions().isEmpty());
    EXPECT_TRUE(WaitUntilIdle());
}

// The run that met the 401 goes on by itself once the credentials are saved:
// the items page comes back and sends the request.
TEST_F(LocalRouteRoad, AnUnauthorizedRunGoesThroughTheLogInPageBackToTheItemsPage)
{
    ASSERT_FALSE(SignLocally().isEmpty());
    Serve<Service1Op03Operation>({Challenge(401), UploadAnswer()});
    ServeJob(JobXml(1), {Result<Service1Op01Operation>(QStringLiteral("<Value216>true</Value216>"))});
    ASSERT_EQ(SendLink(KindLink(QStringLiteral("Items"))), 0);
    ASSERT_NE(WaitForItemsPage(), nullptr);

    LoginPage* login = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (login = qobject_cast<LoginPage*>(Application().MainPage())) != nullptr; }, 30000))
        << qPrintable(AlertTexts().join(u'\n'));
    EXPECT_TRUE(Submissions().isEmpty());
    KeepSecret(QStringLiteral("run-pass-2024"));
    login->LoginUserEntry->setText(QStringLiteral("run-user"));
    login->LoginPasswordEntry->setText(QStringLiteral("run-pass-2024"));
    login->SaveButton->click();

    ItemsPage* again = WaitForItemsPage();
    ASSERT_NE(again, nullptr);
    const QPointer<ItemsViewModel> run = again->ViewModel();
    ASSERT_TRUE(WaitUntil([this] { return !Submissions().isEmpty(); }, 30000)) << qPrintable(AlertTexts().join(u'\n'));
    EXPECT_EQ(CallsOf(QStringLiteral("Service1Op03")).size(), 2);
    EXPECT_TRUE(WaitUntil([&] { return !run || !run->IsBusy(); }, 30000));
}

// The service refuses the kept request's upload. Signed in, the person is
// told which request was not sent and why, and the items page stays with
// its row and reason; the request stays stored. Opened again with nobody
// signed in, the run tries again and says so again, and only once that
// alert is dismissed does control go back to the calling application; the
// items page stays in penmark.
TEST_F(LocalRouteRoad, ARequestTheServiceRefusesIsSaidAndStaysOnTheItemsPage)
{
    ASSERT_FALSE(SignLocally().isEmpty());
    const QString reason = QStringLiteral("SVC4711: the job is locked");
    const peer::PeerResponse fault = peer::SoapAnswers::Fault(QStringLiteral("s:Server"), reason);
    Serve<Service1Op03Operation>({fault, fault, fault, fault});
    alerts->SetHoldUnscripted(true);

    QPointer<ItemsPage> previous;
    for (const bool signedIn : {true, false}) {
        App::SetSignInText(signedIn ? QStringLiteral("e2e-session") : QString());
        const int shown = int(alerts->Alerts().size());
        const qsizetype links = OpenedLinks().size();
        ASSERT_EQ(SendLink(KindLink(QStringLiteral("Items"))), 0);
        // The link makes a new items page in place of the one shown before.
        ASSERT_TRUE(WaitUntil([&] { return !previous; }, 20000)) << signedIn;
        ItemsPage* items = WaitForItemsPage();
        ASSERT_NE(items, nullptr) << qPrintable(AlertTexts().join(u'\n'));
        const QPointer<ItemsPage> page = items;
        previous = page;

        ASSERT_TRUE(WaitUntil([&] { return alerts->PendingCount() == 1; }, 30000))
            << signedIn << qPrintable(AlertTexts().join(u'\n'));
        ASSERT_EQ(alerts->Alerts().size(), shown + 1) << signedIn << qPrintable(AlertTexts().join(u'\n'));
        const ui::AlertRequest& summary = alerts->Alerts().last().Request;
        EXPECT_EQ(summary.Title, QStringLiteral("Not all stored signing requests were sent")) << signedIn;
        EXPECT_TRUE(summary.Message.contains(QStringLiteral("Not sent (1):"))) << signedIn << qPrintable(summary.Message);
        EXPECT_TRUE(summary.Message.contains(QStringLiteral("E2E-LOCAL-JOB: ") + reason))
            << signedIn << qPrintable(summary.Message);
        // Control stays while the person reads it.
        EXPECT_EQ(OpenedLinks().size(), links) << signedIn;
        ASSERT_TRUE(alerts->Answer(true));
        ASSERT_TRUE(WaitUntil([&] { return page && !page->ViewModel()->IsBusy() && !App::IsBusy(); }, 30000))
            << signedIn;
        ASSERT_TRUE(RunPostedSteps());
        if (!signedIn) {
            // Then control goes back to the application that opened the list.
            ASSERT_TRUE(WaitUntil([&] { return OpenedLinks().size() == links + 1; })) << qPrintable(AlertTexts().join(u'\n'));
        } else {
            EXPECT_EQ(OpenedLinks().size(), links);
        }

        // The items page stays, with the row and its reason.
        ASSERT_TRUE(page) << signedIn;
        EXPECT_EQ(WaitForItemsPage(), page.data()) << signedIn;
        EXPECT_TRUE(page->ListArea->isVisibleTo(page)) << signedIn;
        ItemGroupCell* row = nullptr;
        for (QWidget* cell : page->ItemsList->Cells()) {
            if (auto* group = cell->findChild<ItemGroupCell*>())
                row = group;
        }
        ASSERT_NE(row, nullptr) << signedIn;
        EXPECT_EQ(row->SecondText(), reason) << signedIn;
        // The request stays stored, to be sent again.
        const QList<StoredRequest> stored = AppState::Database()->GetAll();
        ASSERT_EQ(stored.size(), 1) << signedIn;
        EXPECT_EQ(stored.first().Status(), -1) << signedIn;
    }
    EXPECT_TRUE(Submissions().isEmpty());
}

} // namespace
} // namespace penmark::test
