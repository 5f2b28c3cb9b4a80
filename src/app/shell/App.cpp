#include "app/shell/App.h"

#include "app/foundation/IDataPathProvider.h"
#include "app/foundation/IFileService.h"
#include "app/foundation/LocalDatabase.h"
#include "app/pages/requests/DocumentPage.h"
#include "app/services/RestServiceClient.h"
#include "app/services/ServerConfiguration.h"
#include "app/services/ServiceAccess.h"
#include "app/shell/AppConfigReader.h"
#include "app/shell/IPlatformHost.h"
#include "app/shell/Theme.h"
#include "service_client/contracts/Service1Record03.h"
#include "service_client/contracts/Service1Record17.h"
#include "deployment/ServerConfigTexts.h"
#include "deployment/ShellTexts.h"
#include "platform/core/Error.h"
#include "platform/ui/DependencyService.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationPage.h"

#include <QCryptographicHash>
#include <QPointer>

#include <utility>
#include <vector>

namespace penmark {

const QString App::InitialAccountText = QStringLiteral("Penmark");
const QString App::InitialSubmitModeText = QStringLiteral("Standard");
const QString App::AlertButtonText = QStringLiteral("OK");

namespace {

// The application-wide state. Objects that need the Qt application (the
// command client, the service access) are made once an App exists.
struct SharedState
{
    IAppLogger* logger = nullptr;
    std::shared_ptr<LocalDatabase> database;
    std::shared_ptr<IFileService> fileService;
    QPointer<DocumentPage> rootPage;
    bool isBusy = false;
    std::shared_ptr<penmark::ServerConfiguration> serverConfiguration;
    std::unique_ptr<RestServiceClient> restClient;
    std::unique_ptr<ServiceAccess> access;
    QString signInText = QStringLiteral("");
    QString accountText = App::InitialAccountText;
    QString headerText = App::InitialAccountText;
    double sharedDouble1 = 0;
    double sharedDouble2 = 0;
    QVariant captureContext;
    std::shared_ptr<Service1Record17> currentJob;
    QString previousRequestText;
    int recordLimit = 0;
    bool useRecordLimit = false;
    int loadCounter = 0;
    QString currentItemId = QStringLiteral("");
    QString submitModeText = App::InitialSubmitModeText;
    QString workflowText = QStringLiteral("");
    QVariantMap workflowValues;
    AppConfig config;

    // Keeps every page that was a root page alive while it is the root page
    // or shown as the main page; the others are let go.
    std::vector<std::pair<QPointer<ui::ContentPage>, ui::ContentPage::WorkflowScope>> keptPages;
};

SharedState& state()
{
    static SharedState shared;
    return shared;
}

void log(const QString& text)
{
    if (auto* logger = state().logger)
        logger->Log(text);
}

void logError(const QString& text, const std::exception& error)
{
    if (auto* logger = state().logger)
        logger->LogError(text, error);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("on") : QStringLiteral("off");
}

void releaseUnusedPages()
{
    auto& kept = state().keptPages;
    auto* application = ui::Application::Current();
    ui::ContentPage* mainPage = application ? application->MainPage() : nullptr;
    for (auto it = kept.begin(); it != kept.end();) {
        if (!it->first || (it->first != state().rootPage && it->first != mainPage))
            it = kept.erase(it);
        else
            ++it;
    }
}

void keepPage(DocumentPage* page)
{
    if (!page)
        return;
    for (const auto& entry : state().keptPages) {
        if (entry.first == page)
            return;
    }
    state().keptPages.emplace_back(page, page->BeginWorkflow());
}

// The two option values of the first server entry that the command client
// takes. Throws when the configuration has no entry or lacks an option.
void configureRestClient(RestServiceClient& client, const penmark::ServerConfiguration& configuration)
{
    const ServiceEntry& first = configuration.At(0);
    client.SetBaseAddress(first.Option(deployment::serverconfig::CommandAddress));
    client.SetOptionText(first.Option(deployment::serverconfig::CommandOption));
}

} // namespace

// ---- Construction ------------------------------------------------------------------------

App::App()
{
    InitializeComponent();
}

App::App(IPlatformHost* platformHost, IAppLogger* logger, IDataPathProvider* dataPath)
{
    state().logger = logger;
    host = platformHost;
    if (!state().restClient)
        state().restClient = std::make_unique<RestServiceClient>();
    if (!state().access)
        state().access = std::make_unique<ServiceAccess>();

    try {
        if (!dataPath)
            throw Error(QStringLiteral("No data path was given."));
        state().database = std::make_shared<LocalDatabase>(*dataPath);
        state().database->SetServiceAccess(state().access.get());
        log(QStringLiteral("Local database opened: ") + state().database->Path());
    } catch (const std::exception& error) {
        logError(QStringLiteral("The local database could not be opened: "), error);
    }

    try {
        state().fileService = ui::DependencyService::Get<IFileService>();
    } catch (...) {
        // No file service: FileService() tries the lookup again later.
    }

    InitializeComponent();
    startRootPage();

    connect(this, &ui::Application::MainPageChanged, this, [] { releaseUnusedPages(); });
}

App::~App()
{
    // What needs the Qt application goes with the application object.
    auto& shared = state();
    shared.keptPages.clear();
    shared.database.reset();
    shared.fileService.reset();
    shared.access.reset();
    shared.restClient.reset();
}

App* App::Current()
{
    return qobject_cast<App*>(ui::Application::Current());
}

IPlatformHost* App::Host() const
{
    return host;
}

void App::InitializeComponent()
{
    Theme::Build(Resources());
    if (QWidget* window = Window())
        window->setStyleSheet(Theme::WindowStyleSheet(Resources()));
}

void App::startRootPage()
{
    try {
        auto* page = new DocumentPage();
        SetRootPage(page);
        SetMainPage(page);
        ui::NavigationPage::SetHasNavigationBar(page, false);
    } catch (const std::exception& error) {
        logError(QStringLiteral("The root page could not be started: "), error);
    }
}

// ---- Request hand-over ---------------------------------------------------------------------

namespace {
const QString busyNote = QStringLiteral("A request arrived while the application is busy; it is taken all the same.");
const QString requestNote = QStringLiteral("Request handed to the root page.");
} // namespace

void App::OpenRequest(const QString& text)
{
    if (IsBusy())
        log(busyNote);
    log(requestNote);
    DocumentPage* root = RootPage();
    if (!root) {
        // The page processes the text itself; RootPage stays as it is.
        SetMainPage(new DocumentPage(text));
        return;
    }
    root->SetRequestText(text);
    if (!text.isEmpty() && text != deployment::RequestMarkerText)
        root->RunWorkflow(root->ProcessRequestAsync(), QStringLiteral("Processing the request"));
}

void App::OpenRequestText(const QString& text)
{
    if (IsBusy())
        log(busyNote);
    DocumentPage* root = RootPage();
    if (!root)
        throw Error(QStringLiteral("There is no root page to take the request."));
    if (text.size() > 1) {
        QString cleaned = text;
        if (cleaned.startsWith(deployment::RequestTextPrefix1))
            cleaned.remove(deployment::RequestTextPrefix1);
        else if (cleaned.startsWith(deployment::RequestTextPrefix2))
            cleaned.remove(deployment::RequestTextPrefix2);
        cleaned.remove(deployment::RequestTextRemoved);
        root->SetRequestText(cleaned);
    }
    log(requestNote);
    root->RunWorkflow(root->ProcessRequestAsync(), QStringLiteral("Processing the request"));
}

void App::ShowRootPage(bool flag)
{
    DocumentPage* root = RootPage();
    auto* application = Current();
    if (!root || !application)
        throw Error(QStringLiteral("There is no root page to show."));
    application->SetMainPage(root);
    root->ShowDocuments(SignInText(), AccountText(), flag);
}

void App::RefreshRootPage()
{
    if (DocumentPage* root = RootPage())
        root->Refresh();
}

QCoro::Task<void> App::ShowAlertAsync(QString title, QString message)
{
    QPointer<DocumentPage> root = RootPage();
    if (!root)
        throw Error(QStringLiteral("There is no root page to show the alert on."));
    auto scope = root->BeginWorkflow();
    co_await root->DisplayAlert(std::move(title), std::move(message), AlertButtonText);
}

// ---- Document digest -------------------------------------------------------------------------

namespace {

const QString verifyFailed = QStringLiteral("The document could not be verified: ");

QCoro::Task<bool> verifyDocument(std::shared_ptr<Service1Record03> document)
{
    if (!document) {
        const QString message = QStringLiteral("The request carries no document.");
        log(message);
        throw Error(message);
    }
    log(QStringLiteral("Verifying the document."));

    const QString unknownAlgorithm = QStringLiteral("The document's digest algorithm is not supported: ");
    const QString algorithmName = document->DigestAlgorithm();
    if (algorithmName.isNull()) {
        log(unknownAlgorithm);
        throw Error(unknownAlgorithm);
    }
    QCryptographicHash::Algorithm algorithm;
    if (algorithmName == deployment::DigestAlgorithmSha256)
        algorithm = QCryptographicHash::Sha256;
    else if (algorithmName == deployment::DigestAlgorithmSha512)
        algorithm = QCryptographicHash::Sha512;
    else {
        log(unknownAlgorithm + algorithmName);
        throw Error(unknownAlgorithm + algorithmName);
    }
    log(QStringLiteral("Digest algorithm: ") + algorithmName);

    std::optional<QByteArray> digest;
    if (!document->Content().isNull()) {
        digest = QCryptographicHash::hash(document->Content(), algorithm);
        log(QStringLiteral("Digest of the document content made."));
    } else {
        log(QStringLiteral("The document has no content; reading its file."));
        if (!document->FileName().isNull()) {
            log(QStringLiteral("Document file: ") + document->FileName());
            const auto service = App::FileService();
            if (!service)
                throw Error(QStringLiteral("The file service is not available."));
            const QString missing = QStringLiteral("The document file could not be read: ");
            const auto fullPath = service->GetFullPath(document->FileName());
            if (!fullPath) {
                log(missing + document->FileName());
                throw Error(missing + document->FileName());
            }
            document->SetFileName(*fullPath);
            const auto bytes = service->OpenStream(document->FileName(), 0);
            if (bytes) {
                log(QStringLiteral("Document file read."));
                digest = QCryptographicHash::hash(*bytes, algorithm);
                log(QStringLiteral("Digest of the document file made."));
            } else {
                log(QStringLiteral("No content in the document file: ") + document->FileName());
                throw Error(missing + document->FileName());
            }
        }
        log(QStringLiteral("Document file step done."));
    }

    if (!digest) {
        log(QStringLiteral("The document has neither content nor a file: nothing to verify."));
        co_return false;
    }
    log(QStringLiteral("Comparing the digest."));
    if (*digest != document->Digest()) {
        log(QStringLiteral("The document's digest does not match."));
        throw Error(QStringLiteral("The document does not match its digest."));
    }
    log(QStringLiteral("The document's digest matches."));
    co_return true;
}

} // namespace

QCoro::Task<bool> App::VerifyDataAsync(std::shared_ptr<Service1Record03> document)
{
    std::optional<QString> failure;
    try {
        co_return co_await verifyDocument(std::move(document));
    } catch (const std::exception& error) {
        failure = ErrorText(error);
    }
    log(verifyFailed + *failure);
    throw Error(verifyFailed + *failure);
}

// ---- Configuration record -------------------------------------------------------------------

QString App::ConfigText()
{
    QString result = QStringLiteral("");
    try {
        if (auto* application = ui::Application::Current()) {
            const QVariant stored = application->Properties().Get(deployment::ConfigPropertyKey);
            if (stored.isValid() && !stored.isNull())
                result = stored.toString();
        }
    } catch (...) {
        // The default text stands.
    }
    return result;
}

void App::LoadConfig()
{
    SetConfig(AppConfigReader::Read(ConfigText()));
}

// ---- State accessors ------------------------------------------------------------------------

IAppLogger* App::Logger()
{
    return state().logger;
}

void App::SetLogger(IAppLogger* logger)
{
    state().logger = logger;
}

std::shared_ptr<LocalDatabase> App::Database()
{
    return state().database;
}

void App::SetDatabase(std::shared_ptr<LocalDatabase> database)
{
    state().database = std::move(database);
}

std::shared_ptr<IFileService> App::FileService()
{
    if (!state().fileService) {
        try {
            state().fileService = ui::DependencyService::Get<IFileService>();
        } catch (...) {
            return nullptr;
        }
    }
    return state().fileService;
}

void App::SetFileService(std::shared_ptr<IFileService> service)
{
    state().fileService = std::move(service);
}

DocumentPage* App::RootPage()
{
    return state().rootPage;
}

void App::SetRootPage(DocumentPage* page)
{
    state().rootPage = page;
    keepPage(page);
    releaseUnusedPages();
}

bool App::IsBusy()
{
    const bool busy = state().isBusy;
    log(QStringLiteral("Busy read: ") + boolText(busy));
    return busy;
}

void App::SetIsBusy(bool busy)
{
    log(QStringLiteral("Busy set: ") + boolText(busy));
    state().isBusy = busy;
}

std::shared_ptr<penmark::ServerConfiguration> App::ServerConfiguration()
{
    auto& shared = state();
    if (shared.serverConfiguration && shared.serverConfiguration->Count() > 0)
        return shared.serverConfiguration;
    shared.serverConfiguration = std::make_shared<penmark::ServerConfiguration>(std::nullopt);
    if (shared.restClient) {
        try {
            shared.restClient->SetBaseAddress(deployment::DefaultCommandAddress);
            shared.restClient->SetOptionText(deployment::DefaultCommandOptionText);
            configureRestClient(*shared.restClient, *shared.serverConfiguration);
        } catch (const std::exception& error) {
            log(QStringLiteral("The command client keeps its defaults: ") + ErrorText(error));
        }
    }
    return shared.serverConfiguration;
}

void App::SetServerConfiguration(std::shared_ptr<penmark::ServerConfiguration> configuration)
{
    state().serverConfiguration = std::move(configuration);
    if (!state().restClient)
        return;
    // A missing or empty configuration is replaced by the default on reading,
    // which also sets the client (keeping its defaults where the default
    // configuration names no command options).
    const bool given = state().serverConfiguration && state().serverConfiguration->Count() > 0;
    const auto current = ServerConfiguration();
    if (given)
        configureRestClient(*state().restClient, *current);
}

RestServiceClient* App::RestClient()
{
    if (!state().restClient)
        state().restClient = std::make_unique<RestServiceClient>();
    return state().restClient.get();
}

ServiceAccess* App::Access()
{
    if (!state().access)
        state().access = std::make_unique<ServiceAccess>();
    return state().access.get();
}

QString App::SignInText()
{
    return state().signInText;
}

void App::SetSignInText(const QString& text)
{
    try {
        state().signInText = text;
        DocumentPage* root = RootPage();
        if (!root)
            return;
        if (!text.isNull()) {
            root->UpdateSessionView(false);
        } else {
            QPointer<DocumentPage> page = root;
            ui::MainThread::BeginInvokeOnMainThread([page] {
                if (page)
                    page->UpdateSessionView(false);
            });
            root->ShowSignedOutView();
        }
    } catch (...) {
        // The page catches up on its next refresh.
    }
}

QString App::AccountText()
{
    return state().accountText;
}

void App::SetAccountText(const QString& text)
{
    state().accountText = text;
    DocumentPage* root = RootPage();
    if (!root)
        return;
    if (text != InitialAccountText)
        root->UpdateAccountView(false);
    if (!state().signInText.isEmpty())
        root->ShowDocuments(state().signInText, text, false);
}

QString App::HeaderText()
{
    return state().headerText;
}

void App::SetHeaderText(const QString& text)
{
    state().headerText = text;
    if (DocumentPage* root = RootPage())
        root->SetHeaderText(text);
}

double App::SharedDouble1()
{
    return state().sharedDouble1;
}

void App::SetSharedDouble1(double value)
{
    state().sharedDouble1 = value;
}

double App::SharedDouble2()
{
    return state().sharedDouble2;
}

void App::SetSharedDouble2(double value)
{
    state().sharedDouble2 = value;
}

QVariant App::CaptureContext()
{
    return state().captureContext;
}

void App::SetCaptureContext(const QVariant& context)
{
    state().captureContext = context;
}

std::shared_ptr<Service1Record17> App::CurrentJob()
{
    return state().currentJob;
}

void App::SetCurrentJob(std::shared_ptr<Service1Record17> job)
{
    state().currentJob = std::move(job);
}

QString App::PreviousRequestText()
{
    return state().previousRequestText;
}

void App::SetPreviousRequestText(const QString& text)
{
    state().previousRequestText = text;
}

int App::RecordLimit()
{
    return state().recordLimit;
}

void App::SetRecordLimit(int limit)
{
    state().recordLimit = limit;
}

bool App::UseRecordLimit()
{
    return state().useRecordLimit;
}

void App::SetUseRecordLimit(bool use)
{
    state().useRecordLimit = use;
}

int App::LoadCounter()
{
    return state().loadCounter;
}

void App::SetLoadCounter(int counter)
{
    state().loadCounter = counter;
}

QString App::CurrentItemId()
{
    return state().currentItemId;
}

void App::SetCurrentItemId(const QString& id)
{
    state().currentItemId = id;
}

QString App::SubmitModeText()
{
    return state().submitModeText;
}

void App::SetSubmitModeText(const QString& text)
{
    state().submitModeText = text;
}

QString App::WorkflowText()
{
    return state().workflowText;
}

void App::SetWorkflowText(const QString& text)
{
    state().workflowText = text;
}

QVariantMap& App::WorkflowValues()
{
    return state().workflowValues;
}

AppConfig App::Config()
{
    return state().config;
}

void App::SetConfig(const AppConfig& config)
{
    state().config = config;
}

} // namespace penmark
