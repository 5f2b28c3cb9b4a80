/*
 * Plays a complete signing through the application object and measures it. The constructor
 * prepares the process (data folder, peer, keys, fake services, renderers, logger, pen), and
 * serve() registers the peer's answers. Run() then opens a request, signs each item while pumping
 * the event loop, and collects capture page times, log entries and arriving requests on one clock.
 * RoadSteps cuts the time by the first two, and the requests are then sorted into those steps. The
 * environment variable, service registry and message subscription are process-wide, so two live
 * road objects would disturb each other.
 */
#include "SigningRoad.h"

#include "RoadClock.h"
#include "RoadDocument.h"

#include "app/foundation/AppSettings.h"
#include "app/foundation/DeviceInformation.h"
#include "app/pages/requests/DocumentPage.h"
#include "app/services/HeaderHttpClient.h"
#include "app/services/LocationReader.h"
#include "app/services/ServiceAccess.h"
#include "app/services/ScriptedPositionSource.h"
#include "app/shell/App.h"
#include "app/signing/PdfViewRenderer.h"
#include "app/signing/SignatureCapturePage.h"
#include "app/signing/SigningPageBase.h"
#include "deployment/RequestKindTexts.h"
#include "deployment/RequestTexts.h"
#include "deployment/ServerConfigTexts.h"
#include "peer/ServerConfigurationText.h"
#include "deployment/ServiceOperationTexts.h"
#include "deployment/ServiceTexts.h"
#include "deployment/SettingsTexts.h"
#include "deployment/ShellTexts.h"
#include "host/widget/InkPresenter.h"
#include "host/widget/RegisterSignatureRenderer.h"
#include "host/widget/VarnelRenderer.h"
#include "peer/EndpointService.h"
#include "peer/SoapAnswers.h"
#include "platform/pdfview/PageViewModule.h"
#include "platform/soap/DataContractXml.h"
#include "platform/ui/DependencyService.h"
#include "platform/ui/MessagingCenter.h"
#include "service_client/contracts/Service1Record03.h"
#include "service_client/contracts/Service1Record04.h"
#include "service_client/contracts/Service1Record05.h"
#include "service_client/contracts/Service1Record06.h"
#include "service_client/contracts/Service1Record17.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGeoPositionInfoSource>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointingDevice>
#include <QProcess>
#include <QPushButton>
#include <QTabletEvent>
#include <QTimer>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace penmark::bench {

namespace {

namespace sc = deployment::serverconfig;
namespace settings = deployment::settings;
namespace rt = deployment::request;

constexpr const char* EndpointPath = "/endpoint";
constexpr const char* ServicePath = "/Service1.svc";
const QString ClientPassword = QStringLiteral("road-pass");

// Blocks until the tool ends, for at most 60 seconds. A tool that cannot be started makes
// waitForFinished() return false, so it ends in the same exception. The list must not be empty, as
// its first entry names the failure.
void runOpenssl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("openssl " + arguments.first().toStdString() + " failed: "
                                 + process.readAllStandardError().toStdString());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// A record's members as a result element carries them: what stands between
// the root element's tags of its XML document.
QString membersOf(const soap::DataContract& record)
{
    const QByteArray xml = soap::DataContractXml::ToXml(record);
    // The search for the closing bracket starts at the root's name, which skips the XML
    // declaration; nested records come later in the text and do not match first. A document with
    // no closing tag at all gives -1 for the end and so ends in the exception.
    const qsizetype root = xml.indexOf('>', xml.indexOf("<Service1Record"));
    const qsizetype end = xml.lastIndexOf("</");
    if (root < 0 || end <= root)
        throw std::runtime_error("the job cannot be written");
    return QString::fromUtf8(xml.mid(root + 1, end - root - 1));
}

peer::PeerResponse result(QLatin1String operation, const QString& content)
{
    return peer::SoapAnswers::Result(deployment::OperationName(operation), deployment::Service1Namespace, content,
                                     deployment::Service1ContractNamespace);
}

QString action(QLatin1String operation)
{
    return deployment::SoapAction(deployment::Service1Namespace, deployment::Service1ContractName,
                                  deployment::OperationName(operation));
}

// Processes events until `done` holds. Throws after `timeoutMs`, with the
// last entries of the log.
template<typename Condition>
void waitFor(Condition done, const char* what, const StampedLogger& logger, int timeoutMs = 30000)
{
    QDeadlineTimer deadline(timeoutMs);
    // Wakes the loop when nothing else does.
    QTimer tick;
    tick.start(20);
    while (!done()) {
        if (deadline.hasExpired()) {
            std::string last;
            const auto& entries = logger.Entries();
            for (qsizetype i = std::max<qsizetype>(0, entries.size() - 6); i < entries.size(); ++i)
                last += "\n  " + entries.at(i).Text.toStdString();
            throw std::runtime_error(std::string("the road did not reach ") + what + "; last entries:" + last);
        }
        // WaitForMoreEvents sleeps until something happens, which keeps the wait from spinning.
        // The 20 ms tick bounds that sleep, so the deadline is looked at even when the application
        // is idle.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

} // namespace

// The order matters: trustPeer() needs the peer's certificates, and serve() builds the
// configuration from the peer's address and the service keys. The data folder, the fake services
// and the renderers are in place before the application object is made, while SetLocation() needs
// that object to exist.
SigningRoad::SigningRoad()
{
    if (!folder.isValid())
        throw std::runtime_error("no temporary folder");
    // The road's own data folder: settings, deployment configuration.
    qputenv("PENMARK_DATA_DIR", folder.path().toUtf8());
    peer = std::make_unique<peer::LocalPeer>(peer::PeerCertificates::Generate(folder.filePath(QStringLiteral("peer"))));
    peer->Start();
    keys = peer::ServiceKeys::Generate(folder.filePath(QStringLiteral("service")));
    trustPeer();
    makeClientIdentity();

    device->TypeName = DeviceInformation::FullServiceTypeName;
    device->Id = QStringLiteral("road-device");
    device->SecondId = QStringLiteral("road-device-2");
    ui::DependencyService::Clear();
    ui::DependencyService::Register<IDeviceInfoService>(device);
    ui::DependencyService::Register<IFileService>(files);
    AppSettings::ResetKeyTexts();

    host::RegisterSignatureRenderer();
    PdfViewRenderer::Register();
    pdfview::PageViewModule::SetPath(QStringLiteral(PENMARK_PDF_VIEW_MODULE_FILE));
    logger = std::make_unique<StampedLogger>(folder.path());
    app = std::make_unique<App>(&host, logger.get(), nullptr);
    SetLocation(Location::NoSource);
    app->Window()->resize(1024, 768);
    app->Window()->show();

    pen = std::make_unique<QPointingDevice>(
        QStringLiteral("road pen"), 9101, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
    // Both lists grow together, so one index names a page and its time. A page of another type is
    // stored as null, which sign() turns into an exception.
    ui::MessagingCenter::Subscribe<ui::ContentPage>(&subscriber, SignatureCapturePage::CaptureShownMessage,
                                                    [this](ui::ContentPage* page) {
                                                        shownNs.append(RoadNowNs());
                                                        captures.append(qobject_cast<SignatureCapturePage*>(page));
                                                    });
    peer->SetRequestObserver([this](const peer::PeerRequest& request) { arrivals.append({RoadNowNs(), request}); });
    serve();
}

SigningRoad::~SigningRoad()
{
    // The subscription goes first, as its handler uses this object. The application goes before
    // the logger, which it was given as a raw pointer, and before the peer it talks to.
    ui::MessagingCenter::Unsubscribe<ui::ContentPage>(&subscriber, SignatureCapturePage::CaptureShownMessage);
    // The request endpoint's client goes with the application it served.
    HeaderHttpClient::SetCurrent(nullptr);
    app.reset();
    logger.reset();
    pen.reset();
    ui::DependencyService::Clear();
    peer.reset();
    qunsetenv("PENMARK_DATA_DIR");
}

void SigningRoad::SetLocation(Location location)
{
    // Without a source the factory stays default-constructed. The silent source never answers, so
    // only the reader's time limit can end a wait for it.
    LocationReader::SourceFactory source;
    if (location == Location::SilentSource)
        source = [] {
            return std::unique_ptr<QGeoPositionInfoSource>(
                std::make_unique<test::ScriptedPositionSource>(test::ScriptedPositionSource::Answer::Silence));
        };
    App::Access()->SetLocationReader(LocationReader(std::move(source), LocationReader::DefaultTimeLimit));
}

// The deployment configuration: 127.0.0.1 and the peer's authority trusted.
void SigningRoad::trustPeer()
{
    QJsonObject config;
    config.insert(QStringLiteral("trustedHosts"), QJsonArray{QStringLiteral("127.0.0.1")});
    config.insert(QStringLiteral("caCertificates"), QJsonArray{peer->Certificates().CaFile()});
    writeFile(folder.filePath(QStringLiteral("deployment.json")), QJsonDocument(config).toJson());
}

// The device's client certificate: RSA, PKCS#12 with a password.
void SigningRoad::makeClientIdentity()
{
    const QString key = folder.filePath(QStringLiteral("client.key"));
    const QString certificate = folder.filePath(QStringLiteral("client.pem"));
    const QString bundle = folder.filePath(QStringLiteral("client.p12"));
    // The options -nodes and -subj keep openssl from asking for a passphrase or a name, since
    // nobody is there to answer. The certificate is self-signed and lasts two days, which is
    // enough because it is made anew for each road object.
    runOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", certificate, "-subj",
                "/CN=Penmark Road Device", "-days", "2"});
    runOpenssl({"pkcs12", "-export", "-in", certificate, "-inkey", key, "-out", bundle, "-passout",
                "pass:" + ClientPassword});
    files->certificate = readFile(bundle);
    files->secret = ClientPassword;
}

// The server configuration of the request and the job: the service at the
// peer with its certificate, and the signature check on.
QString SigningRoad::configuration() const
{
    // Used both in the link's request text and in the job, so the two name the same service and
    // certificate. The check has to be on, because RoadSteps::From() looks for the entry of a
    // passed signature check.
    const QList<std::pair<QString, QString>> options = {
        {sc::Service1Address, peer->Address(QLatin1String(ServicePath)).toString()},
        {sc::ServerCertificate, keys->CertificateBase64()},
        {sc::AddressA, peer->Address(QStringLiteral("/a")).toString()},
        {sc::AddressB, peer->Address(QStringLiteral("/b")).toString()},
        {sc::AddressC, peer->Address(QStringLiteral("/c")).toString()},
        {sc::TopicOption, QStringLiteral("road")},
        {settings::SignatureCheckEnabled, QStringLiteral("TRUE")},
        {settings::SignatureRequirePressure, QStringLiteral("true")},
        {settings::SignatureThresholdA, QStringLiteral("10")},
        {settings::SignatureThresholdB, QStringLiteral("50")},
        {settings::SignatureThresholdC, QStringLiteral("20")},
    };
    return peer::ServerConfigurationText(QStringLiteral("road"), options);
}

// The peer's answers: the endpoint accepts, the service hands out the job,
// greets, and accepts each submission with the document.
void SigningRoad::serve()
{
    const QByteArray document = RoadDocument();
    auto record = std::make_shared<Service1Record03>();
    record->SetValue024(QStringLiteral("Lease contract"));
    record->SetFileName(QStringLiteral("lease.pdf"));
    record->SetContent(document);
    // The digest is taken over the very bytes served. The application's entry about a matching
    // digest ends the fetch step, so with a wrong digest the road would lack that mark.
    record->SetDigest(QCryptographicHash::hash(document, QCryptographicHash::Sha256));
    record->SetDigestAlgorithm(QString(deployment::DigestAlgorithmSha256));
    auto address = std::make_shared<Service1Record05>();
    address->SetValue024(QStringLiteral("Landlord Ltd"));
    address->SetValue031(true);
    auto config = std::make_shared<Service1Record04>();
    config->SetValue027(configuration());
    auto items = std::make_shared<soap::RecordList<Service1Record06>>();
    for (int i = 1; i <= Items; ++i) {
        auto item = std::make_shared<Service1Record06>();
        item->SetId(QStringLiteral("ITEM-%1").arg(i));
        item->SetValue035(QStringLiteral("ref-%1").arg(i));
        item->SetValue058(QStringLiteral("Signature %1").arg(i));
        // Page and corner repeat the box that RoadDocument() draws on its last page, so a change
        // there has to be made here too. All items are stamped at the same place.
        item->SetPageNumber(3);
        item->SetStampX(60);
        item->SetStampY(760);
        items->append(item);
    }
    Service1Record17 job;
    job.SetValue001(QStringLiteral("Flat 3, second floor"));
    job.SetValue165(QStringLiteral("JOB-TEXT-1"));
    job.SetValue008(address);
    job.SetValue003(config);
    job.SetDocument(record);
    job.SetSigningItems(items);

    peer->AddRoute(peer::EndpointService(QLatin1String(EndpointPath)).Route());
    const QLatin1String fetch("Service1Op02");
    const QLatin1String greeting("Service1Op10");
    const QLatin1String submission("Service1Op01");
    peer->AddRoute({"POST", QLatin1String(ServicePath), action(fetch),
                    peer::PeerRoute::Scripted({result(fetch, membersOf(job))})});
    peer->AddRoute({"POST", QLatin1String(ServicePath), action(greeting),
                    peer::PeerRoute::Scripted({result(greeting, QStringLiteral("hello"))})});
    peer->AddRoute({"POST", QLatin1String(ServicePath), action(submission),
                    peer::PeerRoute::Scripted({result(
                        submission, QStringLiteral("<Document>%1</Document><Value216>true</Value216>")
                                        .arg(QString::fromLatin1(document.toBase64())))})});
}

// The request text a signing link carries (the host takes it out of the
// link).
QString SigningRoad::requestText() const
{
    // The whole XML is base64-encoded at the end, so the data element is encoded twice. The
    // configuration is a text of its own inside an element, where the writer escapes its markup.
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeStartElement(QString(rt::RootElement));
    xml.writeTextElement(QString(rt::Identifier), QStringLiteral("road-request"));
    xml.writeTextElement(QString(rt::Kind), QString(deployment::kind::SignKind));
    xml.writeTextElement(QString(rt::Data), QString::fromLatin1(QByteArray("road request data").toBase64()));
    xml.writeTextElement(QString(rt::RequestEndpoint), peer->Address(QLatin1String(EndpointPath)).toString());
    xml.writeTextElement(QString(rt::ServerConfiguration), configuration());
    xml.writeEndElement();
    xml.writeEndDocument();
    return QString::fromLatin1(bytes.toBase64());
}

// Strokes with pressure on the capture page's pad, each tablet event
// followed by its repaint, then done.
void SigningRoad::sign(SignatureCapturePage* capture)
{
    // Each link of this chain may be null: a page that is gone, a pad widget of another renderer,
    // a missing button. All end in the exception below, before any event is sent.
    auto* renderer = capture ? qobject_cast<host::VarnelRenderer*>(capture->PadWidget()) : nullptr;
    host::InkPresenter* pad = renderer ? renderer->Control() : nullptr;
    auto* done = capture ? capture->findChild<QPushButton*>(QStringLiteral("DoneButton")) : nullptr;
    if (!pad || !done)
        throw std::runtime_error("the capture page has no pad or no done button");
    const QSizeF area = pad->size();
    constexpr double pi = 3.14159265358979;
    for (int stroke = 0; stroke < StrokesPerItem; ++stroke) {
        for (int i = 0; i < EventsPerStroke; ++i) {
            const QEvent::Type type = i == 0                     ? QEvent::TabletPress
                : i == EventsPerStroke - 1                       ? QEvent::TabletRelease
                                                                 : QEvent::TabletMove;
            // Runs from exactly 0 at the press to exactly 1 at the release, so EventsPerStroke has
            // to stay above 1 for the division.
            const double t = double(i) / (EventsPerStroke - 1);
            // The strokes lie side by side: they cover 0.08 to 0.32, 0.38 to 0.62 and 0.68 to 0.92
            // of the width. Each makes two full waves between 0.15 and 0.85 of the height, shifted
            // by the stroke number. A fourth stroke would end at 1.22, outside the pad.
            const QPointF pos(area.width() * (0.08 + 0.3 * stroke + 0.24 * t),
                              area.height() * (0.5 + 0.35 * std::sin(4 * pi * t + stroke)));
            // Pressure rises from 0.35 at the press to about 0.65 in the middle, falls back, and
            // is 0 at the release.
            const double pressure = type == QEvent::TabletRelease ? 0.0 : 0.35 + 0.3 * std::sin(pi * t);
            // Follows Qt's convention: a move changes no button but holds the left one, while a
            // release names the left one and holds none.
            QTabletEvent event(type, pen.get(), pos, pad->mapToGlobal(pos), pressure, 0, 0, 0, 0, 0, Qt::NoModifier,
                               type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                               type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
            QApplication::sendEvent(pad, &event);
            // repaint() paints at once, where update() would let Qt merge several paints into one.
            // An item thus asks for 3 * 120 = 360 repaints, one per event.
            pad->repaint();
        }
    }
    done->click();
}

RoadSteps SigningRoad::Run()
{
    // A fresh root page, as the application shows after its start.
    app->SetMainPage(new DocumentPage());
    // processEvents() does not deliver deferred deletions, so they are sent by hand. What the
    // previous road left to be deleted is thus gone before the clock starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    presenter = test::ScriptedAlertPresenter::Install();
    presenter->SetHoldUnscripted(false);
    // Nothing of an earlier road may remain: its two capture times would make four with the new
    // ones, and RoadSteps::From() throws when the count differs from Items.
    logger->Clear();
    shownNs.clear();
    captures.clear();
    arrivals.clear();
    peer->ClearRequests();

    RoadMarks marks;
    // Read before requestText() runs, so building the text counts into the pause, which WorkMs()
    // leaves out.
    marks.OpenedNs = RoadNowNs();
    app->OpenRequest(requestText());
    for (int item = 0; item < Items; ++item) {
        // The list grows while waitFor() handles events: item 0 needs a size of 1, item 1 a size
        // of 2.
        waitFor([&] { return captures.size() > item; }, "the capture page", *logger);
        sign(captures.at(item));
    }
    const QString completed = QStringLiteral("Signing page: ") + SigningPageBase::CompletedText;
    waitFor(
        [&] {
            const auto& entries = logger->Entries();
            return std::any_of(entries.begin(), entries.end(),
                               [&](const StampedLogger::Entry& entry) { return entry.Text == completed; });
        },
        "the completed page", *logger);
    // The completed entry alone does not tell that the application is idle; without this wait the
    // next road could start inside this one's job.
    waitFor([] { return !App::IsBusy(); }, "the end of the job", *logger);

    marks.CaptureShownNs = shownNs;
    marks.Log = logger->Entries();
    RoadSteps steps = RoadSteps::From(marks, Items);
    // Replaced only after RoadSteps::From() succeeded, so a road that throws leaves the previous
    // road's requests in place. A request that arrived outside the spans, such as after the
    // completed entry, gets an empty step.
    sent.clear();
    for (const auto& [ns, request] : arrivals)
        sent.append({steps.StepAt(ns), request});
    return steps;
}

} // namespace penmark::bench
