#pragma once

#include "app/foundation/AppSettings.h"
#include "app/services/FakeFileService.h"
#include "app/settings/FakeDeviceService.h"
#include "peer/CommandService.h"
#include "peer/EndpointService.h"
#include "platform/soap/DefaultWebProxy.h"
#include "platform/ui/DependencyService.h"
#include "support/LocalPeerTest.h"
#include "support/RecordingLogger.h"
#include "support/TempDataDir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace penmark::test {

// A test of the request endpoint or command clients against the local peer:
// the deployment configuration trusts the peer's authority and names
// 127.0.0.1 as a trusted host, the settings have a device to derive their
// keys from, and a logger records every entry.
class EndpointPeerTest : public LocalPeerTest
{
protected:
    void SetUp() override
    {
        LocalPeerTest::SetUp();
        ui::DependencyService::Clear();
        auto device = std::make_shared<FakeDeviceService>();
        device->Id = QStringLiteral("device-1");
        device->SecondId = QStringLiteral("device-2");
        ui::DependencyService::Register<IDeviceInfoService>(device);
        AppSettings::ResetKeyTexts();
        TrustHosts({QStringLiteral("127.0.0.1")});
    }

    void TearDown() override
    {
        soap::DefaultWebProxy::SetAddress(QUrl());
        soap::DefaultWebProxy::ClearCredentials();
        ui::DependencyService::Clear();
        AppSettings::ResetKeyTexts();
        LocalPeerTest::TearDown();
    }

    // Writes the deployment configuration: these trusted hosts, the peer's
    // authority, and further members.
    void TrustHosts(const QStringList& hosts, QJsonObject more = {})
    {
        more.insert(QStringLiteral("trustedHosts"), QJsonArray::fromStringList(hosts));
        more.insert(QStringLiteral("caCertificates"), QJsonArray{CaFile()});
        QFile file(TempDataDir::File(QStringLiteral("deployment.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(more).toJson());
    }

    // The command clients' deployment: the peer trusted, and a command
    // without a token sent with this anonymous access text.
    static QJsonObject AnonymousAccess()
    {
        return {{QStringLiteral("anonymousAccessText"), QStringLiteral("guest-key")}};
    }
    void TrustThePeerAnonymously() { TrustHosts({QStringLiteral("127.0.0.1")}, AnonymousAccess()); }

    // An address on the peer that names the host "localhost" (not trusted).
    QString UntrustedAddress() const
    {
        QUrl url = BaseAddress();
        url.setHost(QStringLiteral("localhost"));
        return url.toString();
    }

    RecordingLogger logger;
};

} // namespace penmark::test
