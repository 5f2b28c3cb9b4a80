#pragma once

// A signing page on the screen with a job of its own: a window with the
// native pad and the PDF view registered, scripted alerts, a recording
// navigator, a file service holding the client certificate and the job's
// document, a local database, and helpers that answer the page's capture.

#include "PdfBuilder.h"
#include "app/crypto/OpensslTool.h"
#include "app/foundation/AppSettings.h"
#include "app/foundation/CertificateStore.h"
#include "app/foundation/DeviceInformation.h"
#include "app/foundation/CryptoService.h"
#include "app/foundation/IDataPathProvider.h"
#include "app/foundation/LocalDatabase.h"
#include "app/foundation/RequestHolder.h"
#include "app/services/FakeFileService.h"
#include "app/services/HeaderHttpClient.h"
#include "app/settings/FakeDeviceService.h"
#include "app/signing/PdfViewRenderer.h"
#include "app/signing/SignatureCapturePage.h"
#include "app/signing/SignatureView.h"
#include "app/signing/SigningPageBase.h"
#include "app/signing/SigningPageSetup.h"
#include "app/state/AppState.h"
#include "app/state/IAppNavigator.h"
#include "deployment/RequestEndpointTexts.h"
#include "deployment/ServerConfigTexts.h"
#include "deployment/SettingsTexts.h"
#include "host/widget/RegisterSignatureRenderer.h"
#include "peer/EndpointService.h"
#include "platform/core/Error.h"
#include "platform/soap/DataContractJson.h"
#include "platform/ui/Application.h"
#include "platform/ui/DependencyService.h"
#include "platform/ui/MessagingCenter.h"
#include "platform/ui/ModalNavigation.h"
#include "platform/ui/NavigationPage.h"
#include "platform/ui/PopupNavigation.h"
#include "platform/ui/RendererRegistry.h"
#include "service_client/contracts/Service1Record17.h"
#include "service_client/clients/ServicePeerTest.h"
#include "service_client/contracts/Service1Record20.h"
#include "support/RecordingLogger.h"
#include "support/RunTask.h"
#include "support/ScriptedAlertPresenter.h"
#include "support/TempDataDir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <gtest/gtest.h>

namespace penmark::test {

// What the page asked of the application object.
class RecordingNavigator : public IAppNavigator
{
public:
    void ShowRootPage(bool flag) override
    {
        calls << QStringLiteral("ShowRootPage(%1)").arg(flag ? QStringLiteral("true") : QStringLiteral("false"));
    }
    void ShowNewRootPage() override { calls << QStringLiteral("ShowNewRootPage"); }
    void OpenRequestText(const QString&) override {}
    void RefreshRootPage() override {}
    void SetInteractiveMode(bool) override {}
    QCoro::Task<void> ShowAlertAsync(QString, QString) override { co_return; }
    QCoro::Task<bool> VerifyDataAsync(std::shared_ptr<Service1Record03>) override { co_return true; }
    void ReturnToCaller() override
    {
        calls << QStringLiteral("ReturnToCaller");
        if (refuseReturn)
            throw Error(QStringLiteral("The caller is not the configured one."));
    }

    QStringList calls;
    bool refuseReturn = false;
};

class FixedDataPath : public IDataPathProvider
{
public:
    QString GetDataFolderPath() override { return TempDataDir::File(QStringLiteral("signing.db")); }
};

// The variants, by signing-page mode.
struct PageVariant
{
    const char* name;
    int mode;
    SigningPageVariant variant;
};

inline const PageVariant PhonePage{"SigningPage", 1, SigningPageVariant::Phone};
inline const PageVariant TabletPage{"SigningPage2", 0, SigningPageVariant::Tablet};

// Cases of a table are named by their `name`, in test names and messages
// (a test file brings PrintTo into its own namespace with `using`).
template<typename Case>
void PrintTo(const Case& c, std::ostream* out)
    requires requires { c.name; }
{
    *out << c.name;
}

template<typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

inline constexpr auto VariantName = CaseName<PageVariant>;

class SigningPageFixture : public ServicePeerTest
{
public:
    static constexpr const char* DocumentFile = "jobs/lease.pdf";

    // The client certificate and the server certificate of the jobs: one
    // throw-away identity for the whole test program.
    static TestIdentity& Identity()
    {
        static TestIdentity identity;
        return identity;
    }
    static QByteArray ServerDer()
    {
        static const QByteArray der = RunOpenssl({"x509", "-in", Identity().CertPem(), "-outform", "DER"});
        return der;
    }

    static FixturePage letterPage()
    {
        FixturePage page;
        page.MediaBox = "[0 0 400 300]";
        return page;
    }

    void SetUp() override
    {
        ServicePeerTest::SetUp();
        ServiceAddress() = Peer().Address(QLatin1String(Service1Path)).toString();
        TrustPeer();
        auto device = std::make_shared<FakeDeviceService>();
        device->TypeName = DeviceInformation::FullServiceTypeName;
        device->Id = QStringLiteral("device-1");
        device->SecondId = QStringLiteral("device-2");
        ui::DependencyService::Register<IDeviceInfoService>(device);
        AppSettings::ResetKeyTexts();
        ui::MessagingCenter::Clear();
        host::RegisterSignatureRenderer();
        PdfViewRenderer::Register();
        app.Window()->resize(900, 700);
        alerts = ScriptedAlertPresenter::Install();
        alerts->SetHoldUnscripted(false);
        AppState::SetNavigator(&navigator);
        files->certificate = ReadFile(Identity().Pkcs12(false));
        files->secret = Identity().Password;
        files->files.insert(QString::fromLatin1(DocumentFile), MakePdf({letterPage()}));
        ui::DependencyService::Register<IFileService>(files);
        AppState::SetFileService(files);
        database = std::make_shared<LocalDatabase>(dataPath);
        AppState::SetDatabase(database);
    }

    void TearDown() override
    {
        RunTask(ui::PopupNavigation::PopAllAsync());
        while (!ui::ModalNavigation::ModalStack().isEmpty())
            RunTask(ui::ModalNavigation::PopModalAsync());
        app.SetMainPage(new ui::ContentPage);
        QCoreApplication::processEvents();
        SigningPageBase::SetReturnWait({});
        AppState::SetNavigator(nullptr);
        AppState::SetCurrentJob(nullptr);
        AppState::SetDatabase(nullptr);
        AppState::SetFileService(nullptr);
        AppState::SetSignInText(QString());
        AppState::SetSubmitModeText(AppState::InitialSubmitModeText);
        AppState::SetSigningCertificate(std::nullopt);
        AppState::SetIsBusy(false);
        ui::DependencyService::Unregister<IFileService>();
        ui::RendererRegistry::Unregister(SignatureView::staticMetaObject);
        ui::MessagingCenter::Clear();
        HeaderHttpClient::SetCurrent(nullptr);
        ui::DependencyService::Unregister<IDeviceInfoService>();
        AppState::ReleaseApplicationObjects();
        AppSettings::ResetKeyTexts();
        ServiceAddress().clear();
        ServicePeerTest::TearDown();
    }

    // The deployment trusts the peer's host and authority.
    void TrustPeer()
    {
        QJsonObject config;
        config.insert(QStringLiteral("trustedHosts"), QJsonArray{QStringLiteral("127.0.0.1")});
        config.insert(QStringLiteral("caCertificates"), QJsonArray{CaFile()});
        QFile file(TempDataDir::File(QStringLiteral("deployment.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(config).toJson());
    }

    // The request's endpoint is the peer's: the outcome notices arrive there.
    void UseEndpoint()
    {
        Peer().AddRoute(endpoint.Route());
        HeaderHttpClient::SetCurrent(std::make_shared<HeaderHttpClient>(BaseAddress().toString()));
    }

    // The outcome codes the endpoint was told, in order ("REQ-1:0", ...).
    QStringList Outcomes() const
    {
        QStringList outcomes;
        for (const peer::PeerRequest& request : Requests()) {
            const QByteArray id = request.Header(QByteArray(deployment::endpoint::RecordKey.data()));
            if (!id.isEmpty())
                outcomes << QString::fromUtf8(id + ':' + request.Header(QByteArray(deployment::endpoint::ValueKey.data())));
        }
        return outcomes;
    }

    // ---- The job ---------------------------------------------------------------------------

    // Service 1's address at the running test's peer (none outside a test).
    static QString& ServiceAddress()
    {
        static QString address;
        return address;
    }

    // A server configuration whose first entry carries `options`, the
    // server certificate and service 1's address.
    static QString ConfigurationText(const QList<std::pair<QString, QString>>& options = {})
    {
        namespace sc = deployment::serverconfig;
        QString text = QStringLiteral("<%1><%2 %3=\"first\">").arg(sc::RootElement, sc::ServerElement, sc::NameAttribute);
        auto option = [&](const QString& key, const QString& value) {
            text += QStringLiteral("<%1 %2=\"%3\">%4</%1>").arg(sc::OptionElement, sc::KeyAttribute, key, value);
        };
        option(sc::ServerCertificate, QString::fromLatin1(ServerDer().toBase64()));
        if (!ServiceAddress().isEmpty())
            option(sc::Service1Address, ServiceAddress());
        for (const auto& [key, value] : options)
            option(key, value);
        return text + QStringLiteral("</%1></%2>").arg(sc::ServerElement, sc::RootElement);
    }

    // The options that switch the signature check on.
    static QList<std::pair<QString, QString>> CheckOptions(const QString& minPoints = QStringLiteral("10"))
    {
        namespace keys = deployment::settings;
        return {{keys::SignatureCheckEnabled, QStringLiteral("TRUE")},
                {keys::SignatureRequirePressure, QStringLiteral("true")},
                {keys::SignatureThresholdA, minPoints},
                {keys::SignatureThresholdB, QStringLiteral("50")},
                {keys::SignatureThresholdC, QStringLiteral("20")}};
    }

    // A job with one item per acceptance text (null: none), submitted to
    // the service (`toService`) or kept on the device.
    std::shared_ptr<Service1Record17> MakeJob(const QStringList& acceptanceTexts, bool toService = true,
                                              qint32 stampMode = 0, const QString& configuration = ConfigurationText())
    {
        auto job = std::make_shared<Service1Record17>();
        job->SetValue001(QStringLiteral("Flat 3, second floor"));
        job->SetValue165(QStringLiteral("JOB-TEXT-1"));
        job->SetValue007(stampMode);
        job->SetValue009(soap::DateTime::FromQDateTime(QDateTime(QDate(2024, 5, 1), QTime(14, 30))));
        auto address = std::make_shared<Service1Record05>();
        address->SetValue024(QStringLiteral("Landlord Ltd"));
        address->SetValue031(toService);
        job->SetValue008(address);
        auto document = std::make_shared<Service1Record03>();
        document->SetValue024(QStringLiteral("Lease contract"));
        document->SetFileName(QString::fromLatin1(DocumentFile));
        job->SetDocument(document);
        auto config = std::make_shared<Service1Record04>();
        config->SetValue027(configuration);
        job->SetValue003(config);
        auto items = std::make_shared<soap::RecordList<Service1Record06>>();
        for (int i = 0; i < acceptanceTexts.size(); ++i) {
            auto item = std::make_shared<Service1Record06>();
            item->SetId(QStringLiteral("ITEM-%1").arg(i + 1));
            item->SetValue034(acceptanceTexts.at(i));
            item->SetValue035(QStringLiteral("ref-%1").arg(i + 1));
            item->SetValue039(i == 0 ? QStringLiteral("Tenant") : QString());
            item->SetValue058(QStringLiteral("Signature %1").arg(i + 1));
            item->SetPageNumber(1);
            item->SetStampX(50);
            item->SetStampY(100);
            items->append(item);
        }
        job->SetSigningItems(items);
        return job;
    }

    static std::shared_ptr<RequestHolder> MakeRequest(int delay, const QString& configuration = ConfigurationText())
    {
        RequestDefinition definition;
        definition.SetText1(QStringLiteral("REQ-1"));
        definition.SetKind(QStringLiteral("Sign"));
        definition.SetServerConfigText(configuration);
        definition.SetNumber10(delay);
        auto holder = std::make_shared<RequestHolder>();
        holder->SetDefinition(definition);
        return holder;
    }

    // ---- The page ----------------------------------------------------------------------------

    // Makes, fills and shows a page for `job` as the request workflow does,
    // and waits for its start-up.
    SigningPageBase* Open(const PageVariant& variant, std::shared_ptr<Service1Record17> job,
                          std::shared_ptr<RequestHolder> request, bool show = true)
    {
        auto created = SigningPageSetup::Create(variant.mode);
        auto* page = static_cast<SigningPageBase*>(created.release());
        SigningPageSetup::Fill(*page, std::move(job), std::move(request), files->files.value(DocumentFile),
                               QStringLiteral("job value"));
        page->ShowCurrentItem();
        page->UpdateHeader();
        if (show) {
            app.SetMainPage(new ui::NavigationPage(page));
            app.Window()->show();
            EXPECT_TRUE(WaitUntil([page] { return !page->FirstAppearance(); }));
        }
        return page;
    }

    // The capture page the signing page opened (waits for it).
    static SignatureCapturePage* Capture()
    {
        SignatureCapturePage* found = nullptr;
        WaitUntil([&] {
            for (ui::ContentPage* popup : ui::PopupNavigation::PopupStack()) {
                if (auto* capture = qobject_cast<SignatureCapturePage*>(popup))
                    found = capture;
            }
            return found != nullptr;
        });
        return found;
    }

    static bool CaptureShown()
    {
        QCoreApplication::processEvents();
        for (ui::ContentPage* popup : ui::PopupNavigation::PopupStack()) {
            if (qobject_cast<SignatureCapturePage*>(popup))
                return true;
        }
        return false;
    }

    // Answers the open capture with `result` (nothing: the signer left),
    // and waits until the page has handled it.
    static void Answer(SigningPageBase* page, std::optional<SignatureResult> result)
    {
        SignatureCapturePage* capture = Capture();
        ASSERT_NE(capture, nullptr) << "no capture page is open";
        if (result)
            capture->OnSignatureExported(*result);
        else
            capture->OnCancelClicked();
        ASSERT_TRUE(WaitUntil([page] { return page->RunningWorkflows() == 0; }, 15000));
    }

    // A signature that passes the check options above: one stroke of 30
    // points, 290 x 80 points large, with pressure.
    static SignatureResult Handwriting(const QString& inputType = QStringLiteral("stylus"))
    {
        SignatureResult result;
        SignaturePoints points;
        points.append({10, 10, 30000, 0});
        for (int i = 1; i <= 29; ++i)
            points.append({10 + 10 * i, 10 + (i % 5) * 20, 20000 + i, 12 * i});
        points.append({300, 90, -1, 360});
        result.Points = points;
        result.Image = TestImagePng(60, 20);
        result.InputType = inputType;
        return result;
    }

    // ---- What the local database holds ------------------------------------------------------

    static std::shared_ptr<Service1Record20> entryAt(const StoredRequest& record, int index)
    {
        return soap::DataContractJson::FromJsonText<Service1Record20>(record.Entries()->at(index).toUtf8());
    }

    // A prepared entry's signature data, opened with the server's key.
    static QByteArray signatureDataOf(const Service1Record20& entry)
    {
        const Certificate server = Certificate::FromPkcs12(ReadFile(Identity().Pkcs12(false)), Identity().Password);
        CertificateStore store;
        store.Add(server);
        const QString key = QString::fromUtf8(CryptoService().DecryptEnvelope(entry.Value174(), server, store));
        return CryptoService().DecryptBytes(entry.Value177(), key).value_or(QByteArray());
    }

    ui::Application app;
    RecordingLogger logger;
    RecordingNavigator navigator;
    std::shared_ptr<ScriptedAlertPresenter> alerts;
    std::shared_ptr<FakeFileService> files = std::make_shared<FakeFileService>();
    FixedDataPath dataPath;
    std::shared_ptr<LocalDatabase> database;
    peer::EndpointService endpoint;
};

} // namespace penmark::test
