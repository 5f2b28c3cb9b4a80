#pragma once

// ServiceAccess against the local peer: the peer plays both services with
// their own key pair (peer::ServiceKeys) and reads every request as they do
// (peer::ServiceRoutes); the deployment trusts the peer's host and authority;
// the file service holds a client certificate made at test time; the device
// service gives fixed texts.

#include "app/crypto/OpensslTool.h"
#include "app/foundation/DeviceInformation.h"
#include "app/foundation/IDeviceInfoService.h"
#include "app/services/FakeFileService.h"
#include "app/services/HeaderHttpClient.h"
#include "app/services/ServiceAccess.h"
#include "app/state/AppState.h"
#include "app/state/RecordingNavigator.h"
#include "peer/EndpointService.h"
#include "peer/ServiceRoutes.h"
#include "platform/ui/DependencyService.h"
#include "service_client/clients/ServicePeerTest.h"
#include "service_client/contracts/Service1Record03.h"
#include "support/RecordingLogger.h"
#include "support/RunTask.h"
#include "support/TempDataDir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace penmark::test {

class FixedDeviceService : public IDeviceInfoService
{
public:
    QString ServiceTypeName() const override { return DeviceInformation::FullServiceTypeName; }
    QString CurrentDeviceId() const override { return QStringLiteral("device-1"); }
    QString ApplicationName() const override { return QStringLiteral("penmark"); }
    QString VersionText() const override { return QStringLiteral("1.0"); }
    QStringList SummaryLines() const override { return {QStringLiteral("Model: bench"), QStringLiteral("System: test")}; }
    QString DeviceDescription() const override { return QStringLiteral("bench / test"); }
    QString DeviceModel() const override { return QStringLiteral("bench"); }
    QString SystemVersion() const override { return QStringLiteral("test"); }
    QString SecondDeviceId() const override { return QStringLiteral("device-1b"); }
    QString LiveValue() const override { return QString(); }
};

// The file service of the fixture: what the operations hand it is kept.
class RecordingFileService : public FakeFileService
{
public:
    void SaveCredentials(const QByteArray& c, const QByteArray& p) override
    {
        if (refuseSave)
            throw Error(QStringLiteral("the disk is full"));
        FakeFileService::SaveCredentials(c, p);
    }
    void WriteDataFile(const QByteArray& data) override { dataFile = data; }
    void StoreHeaderValue(const QString& value) override { headerValue = value; }

    bool refuseSave = false;
    std::optional<QByteArray> dataFile;
    std::optional<QString> headerValue;
};

class ServicePeerFixture : public ServicePeerTest
{
protected:
    // One client certificate (RSA, PKCS#12) per test program.
    static const TestIdentity& Client()
    {
        static const TestIdentity identity;
        return identity;
    }

    void SetUp() override
    {
        ServicePeerTest::SetUp();
        ui::DependencyService::Clear();
        TrustHosts({QStringLiteral("127.0.0.1")});
        files = std::make_shared<RecordingFileService>();
        files->certificate = ReadFile(Client().Pkcs12(false));
        files->secret = Client().Password;
        ui::DependencyService::Register<IFileService>(files);
        ui::DependencyService::Register<IDeviceInfoService>(std::make_shared<FixedDeviceService>());
        Peer().AddRoute(endpoint.Route());
        HeaderHttpClient::SetCurrent(
            std::make_shared<HeaderHttpClient>(Peer().Address(QStringLiteral("/endpoint")).toString()));
        access = std::make_unique<ServiceAccess>();
        // No position source: the submissions do not wait for one.
        access->SetLocationReader(LocationReader({}, LocationReader::DefaultTimeLimit));
    }

    void TearDown() override
    {
        access.reset();
        HeaderHttpClient::SetCurrent(nullptr);
        ui::DependencyService::Clear();
        ServicePeerTest::TearDown();
    }

    // The deployment configuration: these trusted hosts and the peer's authority.
    void TrustHosts(const QStringList& hosts)
    {
        QJsonObject config;
        config.insert(QStringLiteral("trustedHosts"), QJsonArray::fromStringList(hosts));
        config.insert(QStringLiteral("caCertificates"), QJsonArray{CaFile()});
        QFile file(TempDataDir::File(QStringLiteral("deployment.json")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("deployment.json cannot be written");
        file.write(QJsonDocument(config).toJson());
    }

    // A server configuration of one entry at the peer, with the services'
    // certificate; `options` adds or replaces options.
    QString Configuration(const QList<std::pair<QString, QString>>& options = {})
    {
        QList<std::pair<QString, QString>> all = {
            {QStringLiteral("ServiceAddress"), Peer().Address(QLatin1String(Service1Path)).toString()},
            {QStringLiteral("ServerCertificate"), peer::ServiceKeys::ForTests().CertificateBase64()},
            {QStringLiteral("AddressA"), QStringLiteral("https://a.example/")},
            {QStringLiteral("AddressB"), QStringLiteral("https://b.example/")},
            {QStringLiteral("AddressC"), QStringLiteral("https://c.example/")},
            {QStringLiteral("Topic"), QStringLiteral("topic-1")},
        };
        for (const auto& option : options) {
            auto existing = std::find_if(all.begin(), all.end(), [&](const auto& o) { return o.first == option.first; });
            if (existing != all.end())
                existing->second = option.second;
            else
                all.append(option);
        }
        QString text = QStringLiteral("<ServerConfiguration><Server Name=\"primary\">");
        for (const auto& option : all)
            text += QStringLiteral("<Option Key=\"%1\">%2</Option>").arg(option.first, option.second.toHtmlEscaped());
        return text + QStringLiteral("</Server></ServerConfiguration>");
    }

    QString Service2Address() { return Peer().Address(QLatin1String(Service2Path)).toString(); }

    // The services answer the operation's calls with `responses` in turn and
    // record what they read.
    template<class Op>
    void Serve(QList<peer::PeerResponse> responses)
    {
        Peer().AddRoute({"POST", QString(), ActionOf<Op>(), services.Recording(std::move(responses))});
    }

    // The values the request endpoint was sent under the header `name`, in
    // order.
    QStringList EndpointCalls(QLatin1String name)
    {
        QStringList values;
        for (const peer::PeerRequest& request : Requests()) {
            if (request.Method == "GET" && !request.Header(QByteArray(name.data(), name.size())).isNull())
                values.append(QString::fromUtf8(request.Header(QByteArray(name.data(), name.size()))));
        }
        return values;
    }

    // The calls of one operation the services read, in order.
    QList<peer::ServiceCall> CallsOf(const QString& operation) const
    {
        QList<peer::ServiceCall> calls;
        for (const peer::ServiceCall& call : services.Calls()) {
            if (call.Operation == operation)
                calls.append(call);
        }
        return calls;
    }

    RecordingLogger logger;
    std::shared_ptr<RecordingFileService> files;
    RecordingNavigator navigator;
    std::unique_ptr<ServiceAccess> access;
    peer::ServiceRoutes services{peer::ServiceKeys::ForTests()};
    // The request endpoint: accepts every call unless a test scripts it.
    peer::EndpointService endpoint{QStringLiteral("/endpoint")};
};

} // namespace penmark::test
