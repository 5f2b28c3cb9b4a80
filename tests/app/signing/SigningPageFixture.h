#pragma once

// A signing page on the screen with a job of its own, against the local
// peer that plays the services and the request endpoint (ServicePeerFixture):
// a window with the native pad and the PDF view registered, scripted alerts,
// the fixture's recording navigator, its file service also holding the
// job's document, a local database, and helpers that answer the page's
// capture.

#include "PdfBuilder.h"
#include "app/foundation/AppSettings.h"
#include "app/foundation/CryptoService.h"
#include "app/foundation/LocalDatabase.h"
#include "app/foundation/IDataPathProvider.h"
#include "app/foundation/RequestHolder.h"
#include "app/services/ServicePeerFixture.h"
#include "app/services/SharedServices.h"
#include "app/signing/PdfViewRenderer.h"
#include "app/signing/SignatureCapturePage.h"
#include "app/signing/SignatureView.h"
#include "app/signing/SigningPageBase.h"
#include "app/signing/SigningPageSetup.h"
#include "deployment/RequestEndpointTexts.h"
#include "deployment/ServerConfigTexts.h"
#include "deployment/SettingsTexts.h"
#include "host/widget/RegisterSignatureRenderer.h"
#include "peer/ServiceKeys.h"
#include "platform/soap/DataContractJson.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessagingCenter.h"
#include "platform/ui/ModalNavigation.h"
#include "platform/ui/NavigationPage.h"
#include "platform/ui/PopupNavigation.h"
#include "platform/ui/RendererRegistry.h"
#include "service_client/contracts/Service1Record17.h"
#include "service_client/contracts/Service1Record20.h"
#include "support/ScriptedAlertPresenter.h"

#include <gtest/gtest.h>

namespace penmark::test {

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

class SigningPageFixture : public ServicePeerFixture
{
public:
    static constexpr const char* DocumentFile = "jobs/lease.pdf";

    static FixturePage letterPage()
    {
        FixturePage page;
        page.MediaBox = "[0 0 400 300]";
        return page;
    }

    void SetUp() override
    {
        ServicePeerFixture::SetUp();
        AppSettings::ResetKeyTexts();
        ui::MessagingCenter::Clear();
        host::RegisterSignatureRenderer();
        PdfViewRenderer::Register();
        app.Window()->resize(900, 700);
        alerts = ScriptedAlertPresenter::Install();
        alerts->SetHoldUnscripted(false);
        files->files.insert(QString::fromLatin1(DocumentFile), MakePdf({letterPage()}));
        AppState::SetFileService(files);
        database = std::make_shared<LocalDatabase>(dataPath);
        AppState::SetDatabase(database);
        // No position source: the pages' submissions do not wait for one.
        SharedServices::Access()->SetLocationReader(LocationReader({}, LocationReader::DefaultTimeLimit));
    }

    void TearDown() override
    {
        RunTask(ui::PopupNavigation::PopAllAsync());
        while (!ui::ModalNavigation::ModalStack().isEmpty())
            RunTask(ui::ModalNavigation::PopModalAsync());
        app.SetMainPage(new ui::ContentPage);
        QCoreApplication::processEvents();
        SigningPageBase::SetReturnWait({});
        AppState::SetCurrentJob(nullptr);
        AppState::SetDatabase(nullptr);
        AppState::SetFileService(nullptr);
        AppState::SetSignInText(QString());
        AppState::SetSubmitModeText(AppState::InitialSubmitModeText);
        AppState::SetSigningCertificate(std::nullopt);
        AppState::SetIsBusy(false);
        ui::RendererRegistry::Unregister(SignatureView::staticMetaObject);
        ui::MessagingCenter::Clear();
        AppState::ReleaseApplicationObjects();
        AppSettings::ResetKeyTexts();
        ServicePeerFixture::TearDown();
    }

    // The outcome codes the request endpoint was told, in order ("REQ-1:0", ...).
    QStringList Outcomes()
    {
        QStringList outcomes;
        for (const peer::PeerRequest& request : Requests()) {
            const QByteArray id = request.Header(QByteArray(deployment::endpoint::RecordKey.data()));
            if (!id.isEmpty())
                outcomes << QString::fromUtf8(id + ':' + request.Header(QByteArray(deployment::endpoint::ValueKey.data())));
        }
        return outcomes;
    }

    // The service greets and answers the submissions with `answers` in
    // turn (see SubmissionAnswer).
    void ServeSubmissions(QList<peer::PeerResponse> answers)
    {
        Serve<Service1Op10Operation>({Result<Service1Op10Operation>(QStringLiteral("hello"))});
        Serve<Service1Op01Operation>(std::move(answers));
    }

    // A submission's answer carrying `document` (none: no document),
    // accepted or not.
    static peer::PeerResponse SubmissionAnswer(const std::optional<QByteArray>& document, bool accepted = true)
    {
        const QString documentElement = document
            ? QStringLiteral("<Document>%1</Document>").arg(QString::fromLatin1(document->toBase64()))
            : QString();
        return Result<Service1Op01Operation>(
            documentElement + QStringLiteral("<Value216>%1</Value216>").arg(accepted ? "true" : "false"));
    }

    // The submissions the service read, in order.
    QList<peer::ServiceCall> Submissions() const { return CallsOf(QStringLiteral("Service1Op01")); }

    // ---- The job ---------------------------------------------------------------------------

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
    // the service (`toService`) or kept on the device; its configuration is
    // the fixture's (Configuration()) unless given.
    std::shared_ptr<Service1Record17> MakeJob(const QStringList& acceptanceTexts, bool toService = true,
                                              qint32 stampMode = 0,
                                              const std::optional<QString>& configuration = std::nullopt)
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
        config->SetValue027(configuration.value_or(Configuration()));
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

    // A request whose first number is `delay`, with the fixture's
    // configuration unless given.
    std::shared_ptr<RequestHolder> MakeRequest(int delay, const std::optional<QString>& configuration = std::nullopt)
    {
        RequestDefinition definition;
        definition.SetText1(QStringLiteral("REQ-1"));
        definition.SetKind(QStringLiteral("Sign"));
        definition.SetServerConfigText(configuration.value_or(Configuration()));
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
        // Only the page interface, as the request workflow has it.
        std::unique_ptr<ISigningPage> created = SigningPageSetup::Create(variant.mode);
        SigningPageSetup::Fill(*created, std::move(job), std::move(request), files->files.value(DocumentFile),
                               QStringLiteral("job value"));
        created->ShowCurrentItem();
        created->UpdateHeader();
        auto* page = qobject_cast<SigningPageBase*>(created->Page());
        EXPECT_NE(page, nullptr);
        // From here the navigation page (or the test) owns the page.
        static_cast<void>(created.release());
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

    // A prepared entry's signature data, opened with the services' key.
    static QByteArray signatureDataOf(const Service1Record20& entry)
    {
        const std::optional<QByteArray> key = peer::ServiceKeys::ForTests().OpenEnvelope(entry.Value174());
        if (!key)
            return QByteArray();
        return CryptoService().DecryptBytes(entry.Value177(), QString::fromUtf8(*key)).value_or(QByteArray());
    }

    ui::Application app;
    std::shared_ptr<ScriptedAlertPresenter> alerts;
    FixedDataPath dataPath;
    std::shared_ptr<LocalDatabase> database;
};

} // namespace penmark::test
