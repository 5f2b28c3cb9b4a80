/*
 * Drives the whole application inside the test process against a local peer that answers from
 * scripts. SetUp launches the application and listens for links. A test then scripts the peer's
 * answers, builds a link and hands it over through a second penmark process, whose link reaches
 * the application through the listening instance. The signing helpers work the pages and the pad,
 * and the submission the peer received is opened and checked with the services' keys. Texts that
 * must not lie readable on disk gather in one list along the way, and TearDown searches the data
 * folder for them before it resets the process-wide state.
 */
#include "EndToEndTest.h"

#include "PdfBuilder.h"
#include "app/crypto/OpensslTool.h"
#include "app/foundation/AppSettings.h"
#include "app/foundation/CryptoService.h"
#include "app/foundation/IFileService.h"
#include "app/pages/requests/DocumentPage.h"
#include "app/services/HeaderHttpClient.h"
#include "app/services/LocationReader.h"
#include "app/services/ServiceAccess.h"
#include "app/shell/App.h"
#include "app/signing/SignatureBinaryFormat.h"
#include "app/signing/SignatureSerializer.h"
#include "deployment/HostTexts.h"
#include "deployment/RequestKindTexts.h"
#include "deployment/RequestTexts.h"
#include "deployment/ServerConfigTexts.h"
#include "peer/PeerCertificates.h"
#include "peer/ServerConfigurationText.h"
#include "deployment/SettingsTexts.h"
#include "host/AppDelegate.h"
#include "host/HostEntry.h"
#include "host/SingleInstance.h"
#include "platform/soap/DataContractXml.h"
#include "platform/soap/DefaultWebProxy.h"
#include "platform/ui/DependencyService.h"
#include "platform/ui/ModalNavigation.h"
#include "platform/ui/NavigationPage.h"
#include "platform/ui/PopupNavigation.h"
#include "service_client/contracts/Service1Record17.h"
#include "support/PadSigning.h"
#include "support/TempDataDir.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamWriter>

namespace penmark::test {

namespace {

namespace rt = deployment::request;
namespace sc = deployment::serverconfig;

// SetUp registers the link recorder under this scheme and TearDown removes it under the same one,
// so links with it reach the test and not the desktop.
const QString callerScheme = QUrl(QString(deployment::CallerReturnLink)).scheme();

// One client certificate (RSA, PKCS#12) per test program.
const TestIdentity& client()
{
    // Made at the first call and shared by the tests after it, so the key pair is generated once
    // and certificate, key and password stay in step.
    static const TestIdentity identity;
    return identity;
}

// What stands between the root element's start and end tags of a record's XML.
QString innerXml(const QByteArray& document, const char* root)
{
    // The search begins at the root's own tag, which skips the '>' of an XML declaration. From
    // <?xml ...?><R a="b"><X/></R> with root R the result is <X/>. If the root is missing, the
    // inner search gives -1, the outer one then starts at the last byte, and the check below
    // throws.
    const qsizetype start = document.indexOf('>', document.indexOf(QByteArray("<") + root));
    const qsizetype end = document.lastIndexOf("</");
    // A root that closes itself has no "</", so end is -1 and this throws; <R></R> passes and
    // gives an empty text.
    if (start < 0 || end <= start)
        throw std::runtime_error("the job cannot be written");
    return QString::fromUtf8(document.mid(start + 1, end - start - 1));
}

void element(QXmlStreamWriter& xml, QLatin1String name, const QString& text)
{
    // The writer escapes markup, so a value that is itself XML travels as plain text inside its
    // element.
    xml.writeTextElement(QString(name), text);
}

} // namespace

// The path ends in a slash because the value names are appended to it directly.
const QString EndToEndTest::SubmittedDocument = QStringLiteral("arg0/Value168/Service1Record20/");

EndToEndTest::EndToEndTest() = default;
EndToEndTest::~EndToEndTest() = default;

// Order matters here: the static registries are emptied first, the deployment file and the routes
// come next, and the application launches after them. A fatal failure here skips the test's body,
// yet TearDown still runs.
void EndToEndTest::SetUp()
{
    ServicePeerTest::SetUp();
    ui::DependencyService::Clear();
    AppSettings::ResetKeyTexts();
    // Written before the launch below, so the application starts with this test's trusted hosts
    // and certificates.
    writeDeployment();
    Peer().AddRoute(endpoint.Route());
    Peer().AddRoute(commands.Route());

    // The host's frame, as the first penmark process builds it.
    instance = std::make_unique<host::SingleInstance>();
    instance->Listen();
    delegate = std::make_unique<host::AppDelegate>();
    ASSERT_TRUE(delegate->FinishedLaunching());
    host::IHostEntry* entry = delegate.get();
    // The delegate is the connection's context object, so the connection ends with it and the
    // captured entry pointer is not used after the delegate is gone.
    QObject::connect(instance.get(), &host::SingleInstance::LinkReceived, delegate.get(),
                     [entry](const QString& link, const QString& source) { entry->OpenLink(link, source); });

    alerts = ScriptedAlertPresenter::Install();
    // Alerts without a script do not stay pending by default; SignAndHoldTheNextAlert switches
    // holding on for a single signing.
    alerts->SetHoldUnscripted(false);
    QDesktopServices::setUrlHandler(callerScheme, &recorder, "open");
    // No position source: nothing waits for one.
    App::Access()->SetLocationReader(LocationReader({}, LocationReader::DefaultTimeLimit));
    // Busy flag and sign-in text are static and would otherwise carry over from an earlier test in
    // the same program.
    App::SetIsBusy(false);
    App::SetSignInText(QStringLiteral(""));
    // The client certificate, kept as the host keeps it.
    ui::DependencyService::Get<IFileService>()->SaveCredentials(ReadFile(client().Pkcs12(false)),
                                                                client().Password.toUtf8());
    // From here on, the search in TearDown covers the certificate's password too.
    KeepSecret(client().Password);
}

// Pages go first, then the application, then the process-wide settings. The base class comes last,
// since the secret search still needs the calls the peer recorded.
void EndToEndTest::TearDown()
{
    QDesktopServices::unsetUrlHandler(callerScheme);
    RunTask(ui::PopupNavigation::PopAllAsync());
    // Each round pops one page and waits for it, until the stack is empty.
    while (!ui::ModalNavigation::ModalStack().isEmpty())
        RunTask(ui::ModalNavigation::PopModalAsync());
    delegate.reset();
    instance.reset();
    // Lets events that the destroyed objects left in the queue run out before the files are
    // searched.
    QCoreApplication::processEvents();
    expectNoSecretKept();
    // Proxy, HTTP client, page mode and current job are process-wide, so each goes back to a
    // neutral value for the next test.
    soap::DefaultWebProxy::SetAddress(QUrl());
    soap::DefaultWebProxy::ClearCredentials();
    HeaderHttpClient::SetCurrent(nullptr);
    App::SetSigningPageMode(0);
    App::SetIsBusy(false);
    App::SetSignInText(QString());
    App::SetCurrentJob(nullptr);
    App::ReleaseApplicationObjects();
    ui::DependencyService::Clear();
    AppSettings::ResetKeyTexts();
    ServicePeerTest::TearDown();
}

void EndToEndTest::writeDeployment() const
{
    QJsonObject config;
    // The peer's name that only its proxy knows is trusted as well, for roads
    // through a proxy that the system's configuration names.
    config.insert(QStringLiteral("trustedHosts"), QJsonArray{QStringLiteral("127.0.0.1"),
                                                             QLatin1String(peer::PeerCertificates::ProxiedHostName)});
    config.insert(QStringLiteral("caCertificates"), QJsonArray{CaFile()});
    WriteFile(TempDataDir::File(QStringLiteral("deployment.json")), QJsonDocument(config).toJson());
}

// ---- The peer ------------------------------------------------------------------------------------

QString EndToEndTest::Configuration(const QList<std::pair<QString, QString>>& options)
{
    namespace keys = deployment::settings;
    QList<std::pair<QString, QString>> all = {
        {sc::Service1Address, Peer().Address(QLatin1String(Service1Path)).toString()},
        {sc::ServerCertificate, peer::ServiceKeys::ForTests().CertificateBase64()},
        {sc::AddressA, Peer().Address(QStringLiteral("/a")).toString()},
        {sc::AddressB, Peer().Address(QStringLiteral("/b")).toString()},
        {sc::AddressC, Peer().Address(QStringLiteral("/c")).toString()},
        {sc::CommandAddress, Peer().Address(QLatin1String(CommandBasePath)).toString()},
        {sc::CommandOption, QStringLiteral("option-e2e")},
        {sc::TopicOption, QStringLiteral("topic-e2e")},
        {keys::SignatureCheckEnabled, QStringLiteral("TRUE")},
        {keys::SignatureRequirePressure, QStringLiteral("true")},
        {keys::SignatureThresholdA, QStringLiteral("10")},
        {keys::SignatureThresholdB, QStringLiteral("50")},
        {keys::SignatureThresholdC, QStringLiteral("20")},
    };
    // An option replaces the default of the same name in place, and a new name is appended.
    // Passing SignatureThresholdA with "15" turns its "10" into "15" and leaves the list at 13
    // entries; if a name is passed twice, the later value wins.
    for (const auto& option : options) {
        auto existing = std::find_if(all.begin(), all.end(), [&](const auto& o) { return o.first == option.first; });
        if (existing != all.end())
            existing->second = option.second;
        else
            all.append(option);
    }
    return peer::ServerConfigurationText(QStringLiteral("primary"), all);
}

QString EndToEndTest::SigningLink(const SigningRequest& request)
{
    // Data and session are noted as secrets while the link is built, so a test that uses them need
    // not do so itself.
    KeepSecret(QString::fromUtf8(request.Data));
    KeepSecret(request.Session);
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeStartElement(QString(rt::RootElement));
    element(xml, rt::Identifier, request.Identifier);
    element(xml, rt::Kind, request.Kind);
    // The data is Base64 here and the finished XML is encoded again below, so it has to be decoded
    // twice on the way back.
    element(xml, rt::Data, QString::fromLatin1(request.Data.toBase64()));
    // An empty endpoint or configuration stands for the peer's own, so a test sets only what it
    // wants to differ.
    element(xml, rt::RequestEndpoint,
            request.Endpoint.isEmpty() ? Peer().Address(QLatin1String(EndpointPath)).toString() : request.Endpoint);
    element(xml, rt::Service2Address, Peer().Address(QLatin1String(Service2Path)).toString());
    element(xml, rt::ServerConfiguration, request.Configuration.isEmpty() ? Configuration() : request.Configuration);
    // Without a session the element is left out altogether instead of being written empty.
    if (!request.Session.isEmpty())
        element(xml, rt::TextD, request.Session);
    xml.writeEndElement();
    xml.writeEndDocument();
    // Base64 has no colon, so the part after the link's first colon is exactly the encoded
    // request; SendLink cuts there.
    return QString(deployment::LinkScheme) + u':' + QString::fromLatin1(bytes.toBase64());
}

QString EndToEndTest::KindLink(const QString& kind, const QString& data)
{
    // Fields not set here keep the defaults of SigningRequest, and empty addresses are filled in
    // by SigningLink.
    SigningRequest request;
    request.Kind = kind;
    request.Data = data.toUtf8();
    return SigningLink(request);
}

QByteArray EndToEndTest::Document()
{
    FixturePage page;
    page.MediaBox = "[0 0 400 300]";
    // Built once, so each call returns the same bytes. JobXml can therefore hash them and ServeJob
    // can send them back as the same document.
    static const QByteArray document = MakePdf({page});
    return document;
}

// A digest passed in takes the place of the real SHA-256, which lets a test send a job whose
// digest does not fit its document.
QString EndToEndTest::JobXml(int items, const std::optional<QByteArray>& digest)
{
    const QByteArray content = Document();
    auto document = std::make_shared<Service1Record03>();
    document->SetContent(content);
    document->SetValue024(QStringLiteral("Lease contract"));
    document->SetFileName(QStringLiteral("lease.pdf"));
    document->SetDigest(digest.value_or(QCryptographicHash::hash(content, QCryptographicHash::Sha256)));
    document->SetDigestAlgorithm(QStringLiteral("SHA256"));
    auto address = std::make_shared<Service1Record05>();
    address->SetValue024(QStringLiteral("Landlord Ltd"));
    address->SetValue031(true);
    auto list = std::make_shared<soap::RecordList<Service1Record06>>();
    // Items are numbered from 1, so two items give ITEM-1 and ITEM-2, both at the same place on
    // page 1. Zero items give an empty list, not a missing one.
    for (int i = 1; i <= items; ++i) {
        auto item = std::make_shared<Service1Record06>();
        item->SetId(QStringLiteral("ITEM-%1").arg(i));
        item->SetValue058(QStringLiteral("Signature %1").arg(i));
        item->SetPageNumber(1);
        item->SetStampX(50);
        item->SetStampY(100);
        list->append(item);
    }
    Service1Record17 job;
    job.SetValue001(QStringLiteral("Flat 3"));
    job.SetValue165(QStringLiteral("E2E-JOB-TEXT"));
    job.SetValue008(address);
    job.SetDocument(document);
    job.SetSigningItems(list);
    // ServeJob puts this text inside the operation's result, so the record's own root element is
    // cut away first.
    return innerXml(soap::DataContractXml::ToXml(job), "Service1Record17");
}

void EndToEndTest::ServeJob(const QString& job, QList<peer::PeerResponse> submissions)
{
    // Without scripted submissions, the peer accepts one and returns the unsigned document as its
    // result. A test that expects refusals or several answers passes its own list.
    if (submissions.isEmpty()) {
        submissions.append(Result<Service1Op01Operation>(
            QStringLiteral("<Document>%1</Document><Value216>true</Value216>").arg(QString::fromLatin1(Document().toBase64()))));
    }
    Serve<Service1Op02Operation>({Result<Service1Op02Operation>(job)});
    Serve<Service1Op10Operation>({Result<Service1Op10Operation>(QStringLiteral("hello"))});
    Serve<Service1Op01Operation>(std::move(submissions));
}

peer::PeerResponse EndToEndTest::Challenge(int status)
{
    peer::PeerResponse response = peer::EndpointService::Text("", status);
    // HTTP names the challenge header by who asks: status 407 comes from a proxy, while others
    // such as 401 come from the server itself.
    const QByteArray header = status == 407 ? "Proxy-Authenticate" : "WWW-Authenticate";
    response.Headers.append(QPair<QByteArray, QByteArray>(header, "Basic realm=\"e2e\""));
    return response;
}

QList<peer::ServiceCall> EndToEndTest::CallsOf(const QString& operation) const
{
    QList<peer::ServiceCall> calls;
    for (const peer::ServiceCall& call : services.Calls()) {
        if (call.Operation == operation)
            calls.append(call);
    }
    return calls;
}

// Gives the header's values in the order the peer received them. GET requests without the header
// are passed over, so the list can be shorter than the number of calls.
QStringList EndToEndTest::EndpointCalls(const QByteArray& header) const
{
    QStringList values;
    for (const peer::PeerRequest& request : Requests()) {
        if (request.Method == "GET" && !request.Header(header).isNull())
            values.append(QString::fromUtf8(request.Header(header)));
    }
    return values;
}

SignaturePoints EndToEndTest::ExpectReadableSubmission(const peer::ServiceCall& call)
{
    // The header signature, checked by the openssl program with the
    // header's certificate.
    EXPECT_TRUE(call.SignatureVerified);
    // The openssl program reads files, so the parts of the call are written to a folder that is
    // removed when this function ends.
    QTemporaryDir dir;
    const auto path = [&dir](const char* name) { return QDir(dir.path()).filePath(QLatin1String(name)); };
    WriteFile(path("header.der"), call.CertificateDer);
    WriteFile(path("header.sig"), call.Signature);
    WriteFile(path("signed.txt"), call.SignedText);
    // The public key is taken from the certificate the message itself carried, so the check shows
    // that signature and certificate belong together.
    WriteFile(path("header.pub"),
              RunOpenssl({"x509", "-inform", "DER", "-in", path("header.der"), "-pubkey", "-noout"}));
    EXPECT_NO_THROW(RunOpenssl(
        {"dgst", "-sha256", "-verify", path("header.pub"), "-signature", path("header.sig"), path("signed.txt")}));

    // The signature data: opened with the document key the envelope
    // carries, then read as the binary object format.
    const QString key = QString::fromUtf8(call.Opened(SubmittedDocument + QStringLiteral("Value174")).value_or(QByteArray()));
    // A missing value and one that did not open both end up as an empty key, which is reported
    // here.
    EXPECT_FALSE(key.isEmpty()) << "the document key did not open with the services' key";
    const QByteArray cipher =
        QByteArray::fromBase64(call.Value(SubmittedDocument + QStringLiteral("Value177")).value_or(QString()).toLatin1());
    const std::optional<QByteArray> plain = CryptoService().DecryptBytes(cipher, key);
    EXPECT_TRUE(plain.has_value()) << "the signature data did not open with the document key";
    // The expectation above does not stop the function, so it returns no points here rather than
    // read an empty optional.
    if (!plain)
        return {};
    const SignatureData data = SignatureBinaryFormat::ReadSignatureData(*plain);
    // The point data has a text in front of the binary stream; the reader is given the stream
    // alone.
    return SignatureBinaryFormat::ReadPoints(SignatureSerializer::SplitTextPrefix(data.PointData).Stream);
}

// ---- The application -----------------------------------------------------------------------------

int EndToEndTest::SendLink(const QString& link, const QString& source)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A process that only hands a link over needs no display.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    // Noted before the process starts, so the encoded link is searched for even when the hand-over
    // fails.
    KeepSecret(link.mid(link.indexOf(u':') + 1));
    QStringList arguments;
    // An empty source leaves the option out, so the second process gets the link as its only
    // argument.
    if (!source.isEmpty())
        arguments << QStringLiteral("--source") << source;
    arguments << link;
    process.start(QStringLiteral(PENMARK_EXECUTABLE), arguments);
    // This test's event loop serves the hand-over while the process waits.
    if (!WaitUntil([&] { return process.state() == QProcess::NotRunning; }, TaskGuardMs)) {
        // The process is ended and waited for, so it does not outlive this call and hand its link
        // over later.
        process.kill();
        process.waitForFinished(5000);
        ADD_FAILURE() << "the second penmark did not end";
        return -1;
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return process.exitCode();
}

App& EndToEndTest::Application() const
{
    // Valid only while the application lives, from the launch in SetUp until TearDown resets the
    // delegate.
    return *host::AppDelegate::Application();
}

DocumentPage* EndToEndTest::Root() const
{
    return App::RootPage();
}

SigningPageBase* EndToEndTest::WaitForSigningPage(int timeoutMs) const
{
    SigningPageBase* found = nullptr;
    WaitUntil(
        [&] {
            auto* navigation = qobject_cast<ui::NavigationPage*>(Application().MainPage());
            // Looked up afresh at each poll, because the main page and the page on top of it can
            // be replaced while the link is processed.
            found = navigation ? qobject_cast<SigningPageBase*>(navigation->CurrentPage()) : nullptr;
            // The page must also have its first appearance behind it, so that a test does not act
            // on one that is still being set up.
            return found != nullptr && !found->FirstAppearance();
        },
        timeoutMs);
    return found;
}

std::optional<SignatureResult> EndToEndTest::signOpenCapture(bool shortStroke)
{
    // The pad times every point: a few milliseconds between the moves.
    return SignOnPad(OpenCapturePage(), shortStroke ? 3 : 12, 36, 3);
}

std::optional<SignatureResult> EndToEndTest::SignItem(SigningPageBase* page, bool shortStroke) const
{
    const std::optional<SignatureResult> result = signOpenCapture(shortStroke);
    // A page that ends the job can be taken away once it is idle.
    const QPointer<SigningPageBase> shown(page);
    // Waits for the page's work after the capture, which lets a test count the submissions right
    // after this call. A page that was deleted meanwhile counts as finished.
    EXPECT_TRUE(WaitUntil([shown] { return !shown || shown->RunningWorkflows() == 0; }, 30000));
    return result;
}

std::optional<SignatureResult> EndToEndTest::SignAndHoldTheNextAlert() const
{
    // Switched on before the signing, since the alert can come as soon as the capture closes.
    alerts->SetHoldUnscripted(true);
    const std::optional<SignatureResult> result = signOpenCapture(false);
    // Waits for the alert and not for an idle page, because a workflow held by an unanswered alert
    // does not end.
    EXPECT_TRUE(WaitUntil([this] { return alerts->PendingCount() > 0; }, 30000));
    alerts->SetHoldUnscripted(false);
    return result;
}

// Brings the page to the point where the item's capture opens, either by itself or through the
// Sign button. Its assertions leave only this function, so a caller that depends on them has to
// check for a fatal failure.
void EndToEndTest::AcceptAndSign(SigningPageBase* page)
{
    // A page that opens the item's capture itself has asked for it by the
    // end of its run and opens it in a posted step: once the page is idle
    // and what was posted has run, it holds the capture or it opens none.
    ASSERT_TRUE(WaitUntil([page] { return page->RunningWorkflows() == 0; }));
    ASSERT_TRUE(RunPostedSteps());
    if (page->CapturePage())
        return;
    // The last item's capture has closed; the page shows the item.
    ASSERT_TRUE(WaitUntil([page] {
        // The popup stack is checked too, because the page can be idle while the previous capture
        // is still closing above it.
        return page->RunningWorkflows() == 0 && !page->AcceptRow->isHidden() &&
               ui::PopupNavigation::PopupStack().isEmpty();
    }));
    // An acceptance already given is left alone, since another click could change it.
    if (!page->Accepted())
        QTest::mouseClick(page->AcceptRow, Qt::LeftButton);
    // A click on a disabled button has no effect, so the button has to be enabled first.
    ASSERT_TRUE(WaitUntil([page] { return page->SignButton->isEnabled(); }))
        << "accepted: " << page->Accepted() << ", busy: " << page->IsBusy();
    QTest::mouseClick(page->SignButton, Qt::LeftButton);
}

bool EndToEndTest::WaitUntilIdle(int timeoutMs) const
{
    // Both busy flags must be off; without a root page, the application's flag alone decides.
    return WaitUntil([this] { return !App::IsBusy() && (!Root() || !Root()->IsBusy()); }, timeoutMs);
}

QStringList EndToEndTest::FilesHolding(const QString& secret)
{
    QStringList holding;
    const QDir folder(TempDataDir::Path());
    // Hidden files and subfolders are searched as well, so settings and temporary files count
    // wherever they lie below the data folder.
    QDirIterator files(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        QFile content(file);
        // Compares raw bytes with the secret's UTF-8 form, so it finds the text as written and not
        // an encoded or encrypted form of it.
        if (content.open(QIODevice::ReadOnly) && content.readAll().contains(secret.toUtf8()))
            holding.append(folder.relativeFilePath(file));
    }
    return holding;
}

void EndToEndTest::KeepSecret(const QString& secret)
{
    // An empty text is contained in every file and would fail each test, so it is not kept; a
    // repeated one would only repeat the search.
    if (!secret.isEmpty() && !secrets.contains(secret))
        secrets.append(secret);
}

void EndToEndTest::expectNoSecretKept()
{
    for (const peer::ServiceCall& call : services.Calls()) {
        for (const peer::ReceivedValue& value : call.Values) {
            // The application makes the document keys itself, so a test learns them only from what
            // the peer opened. They join the list before the search begins.
            if (value.Path.endsWith(QLatin1String("Value174")) && value.Opened)
                KeepSecret(QString::fromUtf8(*value.Opened));
        }
    }
    // A failure names the files that hold the secret and shows at most its first 40 characters, as
    // a whole encoded link would flood the output.
    for (const QString& secret : std::as_const(secrets))
        EXPECT_EQ(FilesHolding(secret), QStringList()) << "kept in clear: " << qPrintable(secret.left(40));
}

QString EndToEndTest::ClientPassword()
{
    return client().Password;
}

QByteArray EndToEndTest::ClientCertificateDer()
{
    // Converted once per program, which is enough because the identity does not change; DER is
    // also the form in which a received call holds its certificate.
    static const QByteArray der = RunOpenssl({"x509", "-in", client().CertPem(), "-outform", "DER"});
    return der;
}

} // namespace penmark::test
