// penmark-peer: the local peer of the services as a program, serving a
// scripted scenario (see README.md). Prints where it listens and which
// authority file to trust, then serves until it is stopped.

#include "peer/DemoServices.h"
#include "peer/LocalPeer.h"
#include "peer/PeerCertificates.h"
#include "peer/PeerScenario.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <exception>

using namespace penmark::peer;

namespace {

QJsonObject toJson(const PeerRequest& request)
{
    // An array of name and value pairs keeps the order of the headers and any repeated names,
    // which an object with the names as keys would merge.
    QJsonArray headers;
    for (const auto& header : request.Headers)
        headers.append(QJsonArray{QString::fromUtf8(header.first), QString::fromUtf8(header.second)});
    return QJsonObject{{QStringLiteral("method"), QString::fromUtf8(request.Method)},
                       {QStringLiteral("path"), request.Path},
                       {QStringLiteral("headers"), headers},
                       {QStringLiteral("body"), QString::fromUtf8(request.Body)}};
}

void writeFile(const QString& path, const QByteArray& content)
{
    // QSaveFile writes to a temporary file and renames it on commit, so a reader sees either the
    // former content or the whole new one. When a step fails, the later ones are skipped and the
    // target stays untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw std::runtime_error("The file " + path.toStdString() + " cannot be written");
}

// The demo: its services on the peer, its forward proxy (for the proxy
// log-in road), and in `folder` the request file of the local route, the
// document it names and the links (one a line: name, tab, link, tab, what it
// shows), written last so that whoever waits for them finds the rest ready.
// The registration hands out the device's certificate, device-certificate.p12
// in `folder`, when the demo put one there.
// The demo's addresses name `host`: 127.0.0.1, or the peer's name that only
// its proxy knows, so that every call must pass the proxy.
void startDemo(LocalPeer& peer, const QString& folder, const QString& host, quint16 proxyPort,
               std::unique_ptr<DemoServices>& demo)
{
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw std::runtime_error("The demo folder cannot be made");
    // Only the host is replaced; the port stays the one the peer listens on, so the peer must have
    // been started before this.
    QUrl base = peer.BaseAddress();
    base.setHost(host);
    // The caller owns the object through the reference parameter, which keeps it alive after this
    // function returns, while the peer serves.
    demo = std::make_unique<DemoServices>(dir.filePath(QStringLiteral("services")), base);
    demo->SetDeviceCertificateFile(dir.filePath(QStringLiteral("device-certificate.p12")));
    demo->Apply(peer);
    // The demo starts the proxy itself, with its own credentials; main therefore starts none when
    // there is a demo.
    peer.StartProxy(QLatin1String(DemoServices::ProxyUserName), QLatin1String(DemoServices::ProxyPassword), proxyPort);
    writeFile(dir.filePath(QLatin1String(DemoServices::LocalRequestFile)), demo->LocalRequestXml());
    writeFile(dir.filePath(QLatin1String(DemoServices::DocumentFile)), DemoServices::Document());
    QByteArray links;
    for (const DemoLink& link : demo->Links())
        links += (link.Name + u'\t' + link.Link + u'\t' + link.Description + u'\n').toUtf8();
    writeFile(dir.filePath(QStringLiteral("links.tsv")), links);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("penmark-peer"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local HTTPS peer of the Penmark services."));
    parser.addHelpOption();
    const QCommandLineOption scenarioOption(QStringLiteral("scenario"), QStringLiteral("Scenario file (JSON)."),
                                            QStringLiteral("file"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    // The default folder name has no part that changes from run to run, so later runs look in the
    // same place for the authority file a client was told to trust.
    const QCommandLineOption certificatesOption(
        QStringLiteral("certificates"), QStringLiteral("Folder of the key material (made when missing)."),
        QStringLiteral("folder"), QDir::temp().filePath(QStringLiteral("penmark-peer")));
    const QCommandLineOption proxyPortOption(QStringLiteral("proxy-port"),
                                             QStringLiteral("Port of the forward proxy, when the scenario or the "
                                                            "demo has one."),
                                             QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption logOption(QStringLiteral("log"), QStringLiteral("Appends every request as a JSON line."),
                                       QStringLiteral("file"));
    const QCommandLineOption demoOption(
        QStringLiteral("demo"),
        QStringLiteral("Serves the demo's services and writes its links and files into the folder."),
        QStringLiteral("folder"));
    const QCommandLineOption demoHostOption(
        QStringLiteral("demo-host"),
        QStringLiteral("Host the demo's addresses name: 127.0.0.1 (the default) or %1, which only the "
                       "peer's proxy reaches.")
            .arg(QLatin1String(PeerCertificates::ProxiedHostName)),
        QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    parser.addOptions(
        {scenarioOption, portOption, certificatesOption, proxyPortOption, logOption, demoOption, demoHostOption});
    // Prints the help or an error and ends the program by itself for --help or an unknown option,
    // before any socket or file is opened.
    parser.process(app);

    QTextStream out(stdout);
    try {
        // Without a scenario file a default-constructed scenario stands in, so the code below
        // needs no separate case for it.
        const PeerScenario scenario =
            parser.isSet(scenarioOption) ? PeerScenario::Load(parser.value(scenarioOption)) : PeerScenario();
        LocalPeer peer(PeerCertificates::LoadOrGenerate(parser.value(certificatesOption)), scenario.Identity);
        // Started before the demo is set up, because the demo's links contain the base address,
        // and with port 0 the real port is known only once the peer listens. Text that is not a
        // number also converts to 0.
        peer.Start(quint16(parser.value(portOption).toUInt()));
        for (const PeerRoute& route : scenario.Routes)
            peer.AddRoute(route);
        // Stays null without --demo; the code below uses that to tell whether the demo runs.
        std::unique_ptr<DemoServices> demo;
        if (parser.isSet(demoOption))
            startDemo(peer, parser.value(demoOption), parser.value(demoHostOption),
                      quint16(parser.value(proxyPortOption).toUInt()), demo);
        // The demo has already started the proxy, so the scenario's credentials apply only without
        // one; this keeps StartProxy from being called twice.
        if (scenario.ProxyCredentials && !demo) {
            peer.StartProxy(scenario.ProxyCredentials->UserName, scenario.ProxyCredentials->Password,
                            quint16(parser.value(proxyPortOption).toUInt()));
        }

        // Stays closed without --log, which the observer checks through isOpen. Append mode keeps
        // the requests of earlier runs.
        QFile log;
        if (parser.isSet(logOption)) {
            log.setFileName(parser.value(logOption));
            if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
                throw std::runtime_error("The log file cannot be opened: " + log.errorString().toStdString());
        }
        // Holds references to out and log, which are locals of this block and stay valid while the
        // event loop below runs.
        peer.SetRequestObserver([&out, &log](const PeerRequest& request) {
            out << request.Method << ' ' << request.Path;
            if (!request.SoapAction().isEmpty())
                out << ' ' << request.SoapAction();
            // Flushes as well as ending the line, so a program reading the output through a pipe
            // sees each request at once.
            out << Qt::endl;
            if (log.isOpen()) {
                // Compact JSON has no line breaks of its own, since those inside a body are
                // written as \n escapes; each request therefore takes exactly one line of the log.
                log.write(QJsonDocument(toJson(request)).toJson(QJsonDocument::Compact) + '\n');
                log.flush();
            }
        });

        // Printed after the routes, the demo, the log and the observer are in place, so a script
        // that waits for this line finds the setup finished. Reading the address back from the
        // peer shows the port actually in use.
        out << "listening at " << peer.BaseAddress().toString() << Qt::endl;
        out << "trust the authority in " << peer.Certificates().CaFile() << Qt::endl;
        if (demo)
            out << "demo links in " << QDir(parser.value(demoOption)).filePath(QStringLiteral("links.tsv")) << Qt::endl;
        // The same two cases in which a proxy was started above; keep the conditions in step.
        if (scenario.ProxyCredentials || demo)
            out << "proxy at " << peer.ProxyAddress().toString() << Qt::endl;
        return app.exec();
    } catch (const std::exception& error) {
        // Failures during setup, such as an unreadable scenario, a demo folder that cannot be made
        // or a log that cannot be opened, arrive here as exceptions and give exit code 1, with the
        // message on stderr apart from the normal output.
        std::fprintf(stderr, "penmark-peer: %s\n", error.what());
        return 1;
    }
}
