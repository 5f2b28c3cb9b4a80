#pragma once

#include "peer/CommandService.h"
#include "peer/EndpointService.h"
#include "peer/ServiceKeys.h"
#include "peer/ServiceRoutes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

namespace penmark::peer {

class LocalPeer;

// One link of the demo: a short name, what it shows, and the link itself
// (the link scheme, then the request text).
struct DemoLink
{
    QString Name;
    QString Description;
    QString Link;
};

// The services of the demo, played by one peer, so that a person can reach
// every page of the application on one machine:
//   - the request endpoint at /endpoint/ accepts every call;
//   - the request endpoint at /login/ asks for Basic credentials (401) until
//     the demo user's come;
//   - service 1 at /Service1.svc hands out a two-item job whose document
//     matches its digest, takes the greeting and accepts every submission
//     (each request read as the services read it: envelopes opened with the
//     services' key, the header signature checked);
//   - service 2 at /Service2.svc registers the device (it hands the
//     device's own certificate back, see SetDeviceCertificateFile, and
//     confirms it) and answers the status check;
//   - the JSON command service under /commands/ signs the demo user in to
//     one account (other credentials are refused), answers the account's
//     documents, the document list's entries, the signing-request form's
//     persons, upload, page image and request, and refuses every other
//     session as expired.
// The services' key pair is kept in the demo folder between runs.
class DemoServices
{
public:
    static constexpr const char* EndpointPath = "/endpoint/";
    static constexpr const char* LoginEndpointPath = "/login/";
    static constexpr const char* Service1Path = "/Service1.svc";
    static constexpr const char* Service2Path = "/Service2.svc";
    static constexpr const char* CommandBasePath = "/commands/";
    // The demo user of the log-in road and of the account sign-in.
    static constexpr const char* UserName = "demo";
    static constexpr const char* Password = "signing-demo";
    // The user of the demo's forward proxy (the proxy log-in road).
    static constexpr const char* ProxyUserName = "proxy";
    static constexpr const char* ProxyPassword = "proxy-demo";
    // The account of the demo user and the session its sign-in hands out.
    static constexpr const char* AccountIdentifier = "demo-account";
    static constexpr const char* SessionText = "demo-session";
    // The file of the local route's request, in the application's files folder.
    static constexpr const char* LocalRequestFile = "demo-local-request.xml";
    // The file of the demo's document beside it, which the local route
    // stamps the signatures into.
    static constexpr const char* DocumentFile = "demo-contract.pdf";

    // `folder`: where the services' keys are kept (made when missing);
    // `baseAddress`: the peer's address (https://127.0.0.1:PORT/).
    DemoServices(const QString& folder, const QUrl& baseAddress);

    // Adds the demo's routes to the peer.
    void Apply(LocalPeer& peer);
    // The PKCS#12 file (without a password) that the registration hands
    // out as the device's certificate: the demo device's own.
    void SetDeviceCertificateFile(const QString& path) { m_deviceCertificateFile = path; }

    // The links of the demo, in the order they are shown.
    QList<DemoLink> Links() const;
    // The request text of a link (Base64 of the request's XML).
    static QString RequestText(const QByteArray& xml);

    // The request of the local route, as its file holds it (plain XML).
    QByteArray LocalRequestXml() const;
    // The demo's document (a two-page PDF) and its job, as service 1 hands it out.
    static QByteArray Document();
    QByteArray JobContent() const;

    const ServiceKeys& Keys() const { return m_keys; }
    const ServiceRoutes& Services() const { return m_services; }

private:
    QString address(const char* path) const;
    QString serverConfiguration() const;
    QByteArray signingRequestXml(const QString& identifier, const char* endpointPath) const;
    QByteArray documentListXml(const QString& identifier, const QString& session) const;
    QByteArray registrationXml(const QString& identifier, QLatin1String kind) const;
    void scriptCommands();
    void applyService2(LocalPeer& peer);

    QUrl m_base;
    ServiceKeys m_keys;
    ServiceRoutes m_services;
    EndpointService m_endpoint;
    EndpointService m_loginEndpoint;
    CommandService m_commands;
    QString m_deviceCertificateFile;
};

} // namespace penmark::peer
