#include "app/state/AppState.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/IFileService.h"
#include "app/foundation/LocalDatabase.h"
#include "app/foundation/RequestHolder.h"
#include "app/services/RestServiceClient.h"
#include "app/foundation/ServerConfiguration.h"
#include "app/services/ServiceAccess.h"
#include "app/state/IAppNavigator.h"
#include "app/state/IAppStateHooks.h"
#include "deployment/ServerConfigTexts.h"
#include "deployment/ShellTexts.h"
#include "platform/core/Error.h"
#include "platform/ui/DependencyService.h"
#include "service_client/contracts/Service1Record17.h"

namespace penmark {

const QString AppState::InitialAccountText = QStringLiteral("Penmark");
const QString AppState::InitialSubmitModeText = QStringLiteral("Standard");

namespace {

struct SharedState
{
    IAppLogger* logger = nullptr;
    std::shared_ptr<LocalDatabase> database;
    std::shared_ptr<IFileService> fileService;
    bool isBusy = false;
    std::shared_ptr<penmark::ServerConfiguration> serverConfiguration;
    std::unique_ptr<RestServiceClient> restClient;
    std::unique_ptr<ServiceAccess> access;
    QString signInText = QStringLiteral("");
    QString accountText = AppState::InitialAccountText;
    QString headerText = AppState::InitialAccountText;
    double sharedDouble1 = 0;
    double sharedDouble2 = 0;
    QVariant captureContext;
    std::optional<Certificate> signingCertificate;
    std::shared_ptr<Service1Record17> currentJob;
    std::shared_ptr<RequestHolder> currentRequest;
    int signingPageMode = 0;
    QString previousRequestText;
    int recordLimit = 0;
    bool useRecordLimit = false;
    int loadCounter = 0;
    QString currentItemId = QStringLiteral("");
    QString submitModeText = AppState::InitialSubmitModeText;
    QString workflowText = QStringLiteral("");
    QVariantMap workflowValues;
    AppConfig config;
    IAppStateHooks* hooks = nullptr;
    IAppNavigator* navigator = nullptr;
};

SharedState& state()
{
    static SharedState shared;
    return shared;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("on") : QStringLiteral("off");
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

IAppLogger* AppState::Logger()
{
    return state().logger;
}

void AppState::SetLogger(IAppLogger* logger)
{
    state().logger = logger;
}

std::shared_ptr<LocalDatabase> AppState::Database()
{
    return state().database;
}

void AppState::SetDatabase(std::shared_ptr<LocalDatabase> database)
{
    state().database = std::move(database);
}

std::shared_ptr<IFileService> AppState::FileService()
{
    if (!state().fileService) {
        try {
            state().fileService = ui::DependencyService::Get<IFileService>();
        } catch (const std::exception& error) {
            AppLog::Failure(QStringLiteral("The file service could not be made."), error);
            return nullptr;
        }
    }
    return state().fileService;
}

void AppState::SetFileService(std::shared_ptr<IFileService> service)
{
    state().fileService = std::move(service);
}

bool AppState::IsBusy()
{
    const bool busy = state().isBusy;
    AppLog::Log(QStringLiteral("Busy read: ") + boolText(busy));
    return busy;
}

void AppState::SetIsBusy(bool busy)
{
    AppLog::Log(QStringLiteral("Busy set: ") + boolText(busy));
    state().isBusy = busy;
}

std::shared_ptr<penmark::ServerConfiguration> AppState::ServerConfiguration()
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
            AppLog::Log(QStringLiteral("The command client keeps its defaults: ") + ErrorText(error));
        }
    }
    return shared.serverConfiguration;
}

void AppState::SetServerConfiguration(std::shared_ptr<penmark::ServerConfiguration> configuration)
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

RestServiceClient* AppState::RestClient()
{
    if (!state().restClient)
        state().restClient = std::make_unique<RestServiceClient>();
    return state().restClient.get();
}

ServiceAccess* AppState::Access()
{
    if (!state().access)
        state().access = std::make_unique<ServiceAccess>();
    return state().access.get();
}

QString AppState::SignInText()
{
    return state().signInText;
}

void AppState::SetSignInText(const QString& text)
{
    state().signInText = text;
    try {
        if (IAppStateHooks* hooks = state().hooks)
            hooks->SignInTextSet(text);
    } catch (const std::exception& error) {
        // The root page catches up on its next refresh.
        AppLog::Failure(QStringLiteral("The root page did not take the sign-in text."), error);
    }
}

QString AppState::AccountText()
{
    return state().accountText;
}

void AppState::SetAccountText(const QString& text)
{
    state().accountText = text;
    if (IAppStateHooks* hooks = state().hooks)
        hooks->AccountTextSet(text);
}

QString AppState::HeaderText()
{
    return state().headerText;
}

void AppState::SetHeaderText(const QString& text)
{
    state().headerText = text;
    if (IAppStateHooks* hooks = state().hooks)
        hooks->HeaderTextSet(text);
}

double AppState::SharedDouble1()
{
    return state().sharedDouble1;
}

void AppState::SetSharedDouble1(double value)
{
    state().sharedDouble1 = value;
}

double AppState::SharedDouble2()
{
    return state().sharedDouble2;
}

void AppState::SetSharedDouble2(double value)
{
    state().sharedDouble2 = value;
}

QVariant AppState::CaptureContext()
{
    return state().captureContext;
}

void AppState::SetCaptureContext(const QVariant& context)
{
    state().captureContext = context;
}

std::optional<Certificate> AppState::SigningCertificate()
{
    return state().signingCertificate;
}

void AppState::SetSigningCertificate(const std::optional<Certificate>& certificate)
{
    state().signingCertificate = certificate;
}

std::shared_ptr<Service1Record17> AppState::CurrentJob()
{
    return state().currentJob;
}

void AppState::SetCurrentJob(std::shared_ptr<Service1Record17> job)
{
    state().currentJob = std::move(job);
}

std::shared_ptr<RequestHolder> AppState::CurrentRequest()
{
    return state().currentRequest;
}

void AppState::SetCurrentRequest(std::shared_ptr<RequestHolder> holder)
{
    state().currentRequest = std::move(holder);
}

int AppState::SigningPageMode()
{
    return state().signingPageMode;
}

void AppState::SetSigningPageMode(int mode)
{
    state().signingPageMode = mode;
}

QString AppState::PreviousRequestText()
{
    return state().previousRequestText;
}

void AppState::SetPreviousRequestText(const QString& text)
{
    state().previousRequestText = text;
}

int AppState::RecordLimit()
{
    return state().recordLimit;
}

void AppState::SetRecordLimit(int limit)
{
    state().recordLimit = limit;
}

bool AppState::UseRecordLimit()
{
    return state().useRecordLimit;
}

void AppState::SetUseRecordLimit(bool use)
{
    state().useRecordLimit = use;
}

int AppState::LoadCounter()
{
    return state().loadCounter;
}

void AppState::SetLoadCounter(int counter)
{
    state().loadCounter = counter;
}

QString AppState::CurrentItemId()
{
    return state().currentItemId;
}

void AppState::SetCurrentItemId(const QString& id)
{
    state().currentItemId = id;
}

QString AppState::SubmitModeText()
{
    return state().submitModeText;
}

void AppState::SetSubmitModeText(const QString& text)
{
    state().submitModeText = text;
}

QString AppState::WorkflowText()
{
    return state().workflowText;
}

void AppState::SetWorkflowText(const QString& text)
{
    state().workflowText = text;
}

QVariantMap& AppState::WorkflowValues()
{
    return state().workflowValues;
}

AppConfig AppState::Config()
{
    return state().config;
}

void AppState::SetConfig(const AppConfig& config)
{
    state().config = config;
}

IAppStateHooks* AppState::Hooks()
{
    return state().hooks;
}

void AppState::SetHooks(IAppStateHooks* hooks)
{
    state().hooks = hooks;
}

IAppNavigator& AppState::Navigator()
{
    if (!state().navigator)
        throw Error(QStringLiteral("The application is not running."));
    return *state().navigator;
}

void AppState::SetNavigator(IAppNavigator* navigator)
{
    state().navigator = navigator;
}

void AppState::ReleaseApplicationObjects()
{
    auto& shared = state();
    shared.database.reset();
    shared.fileService.reset();
    shared.access.reset();
    shared.restClient.reset();
}

} // namespace penmark
