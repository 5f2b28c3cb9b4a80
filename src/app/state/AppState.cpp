/*
 * Keeps the application's shared values in one process-wide object and tells registered observers
 * about some of the changes. Most accessors just read or write a field of that object; the logger
 * alone is held by AppLog. Root-page texts are stored first and then passed to the hooks, the
 * server configuration is passed to the follower, and the record limit is pushed on to
 * LocalDatabase. Reading can change state too: the file service is looked up and a default server
 * configuration is made on demand.
 */
#include "app/state/AppState.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/IFileService.h"
#include "app/foundation/LocalDatabase.h"
#include "app/foundation/RequestHolder.h"
#include "app/foundation/ServerConfiguration.h"
#include "app/state/IAppNavigator.h"
#include "app/state/IAppStateFollower.h"
#include "app/state/IAppStateHooks.h"
#include "platform/core/Error.h"
#include "platform/ui/DependencyService.h"
#include "service_client/contracts/Service1Record17.h"

namespace penmark {

// SharedState copies these texts when state() first runs, so that first call has to come after
// this file's static initialisation.
const QString AppState::InitialAccountText = QStringLiteral("Penmark");
const QString AppState::InitialSubmitModeText = QStringLiteral("Standard");

namespace {

// The smart pointers share ownership of their objects. The hooks, navigator and follower are plain
// pointers that are not owned, so whoever registers one must keep it alive or register null before
// it goes.
struct SharedState
{
    std::shared_ptr<LocalDatabase> database;
    std::shared_ptr<IFileService> fileService;
    bool isBusy = false;
    std::shared_ptr<penmark::ServerConfiguration> serverConfiguration;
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
    IAppStateFollower* follower = nullptr;
};

SharedState& state()
{
    // Built on the first call, after which every accessor works on the same object.
    static SharedState shared;
    return shared;
}

// The databases list as many records as the limit says while its switch is on.
void applyRecordLimit()
{
    const auto& shared = state();
    // A limit of 50 is passed on as 50 while the switch is on; with the switch off, or with a
    // limit of 0 or -3, the value passed is 0.
    LocalDatabase::SetListLimit(shared.useRecordLimit && shared.recordLimit > 0 ? shared.recordLimit : 0);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("on") : QStringLiteral("off");
}

} // namespace

IAppLogger* AppState::Logger()
{
    return AppLog::Logger();
}

void AppState::SetLogger(IAppLogger* logger)
{
    AppLog::SetLogger(logger);
}

// The caller gets its own share, so the database stays alive in its hands even if another one is
// set meanwhile.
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
        // A failed lookup is logged and not remembered, so the next call tries again. Callers must
        // be ready for null.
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
    // Read once, so the logged value and the returned one agree.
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
    // Stored before the follower is called, so the state already holds the replacement when the
    // follower runs.
    shared.serverConfiguration = std::make_shared<penmark::ServerConfiguration>(std::nullopt);
    if (IAppStateFollower* follower = shared.follower)
        follower->ServerConfigurationDefaulted(*shared.serverConfiguration);
    return shared.serverConfiguration;
}

void AppState::SetServerConfiguration(std::shared_ptr<penmark::ServerConfiguration> configuration)
{
    state().serverConfiguration = std::move(configuration);
    IAppStateFollower* follower = state().follower;
    // Without a follower nothing is replaced yet; a missing or empty configuration waits for the
    // next read.
    if (!follower)
        return;
    // A missing or empty configuration is replaced by the default on reading,
    // which tells the follower itself.
    const bool given = state().serverConfiguration && state().serverConfiguration->Count() > 0;
    // The order matters: this read may replace the configuration, so whether one was given is
    // settled beforehand. Testing afterwards could report a default as a set one and tell the
    // follower twice. The local share also keeps the configuration alive during the call below.
    const auto current = ServerConfiguration();
    if (given)
        follower->ServerConfigurationSet(*current);
}

QString AppState::SignInText()
{
    return state().signInText;
}

void AppState::SetSignInText(const QString& text)
{
    state().signInText = text;
    // The text is already stored, so a hook that throws does not undo it. The account and header
    // setters have no such guard and let the exception through to their caller, also with the text
    // stored.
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

// Passing nothing clears the certificate.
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
    // Both setters recompute the effective limit, so their order does not matter: setting 20 with
    // the switch off passes 0, and turning the switch on then passes 20.
    applyRecordLimit();
}

bool AppState::UseRecordLimit()
{
    return state().useRecordLimit;
}

void AppState::SetUseRecordLimit(bool use)
{
    state().useRecordLimit = use;
    applyRecordLimit();
}

int AppState::LoadCounter()
{
    return state().loadCounter;
}

// Stores the number as given; any counting up is done by the caller.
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

// Hands out the stored map itself, so there is no setter: changes through the reference take
// effect at once and are seen by the next reader. Copying the result into a plain variable cuts
// that link.
QVariantMap& AppState::WorkflowValues()
{
    return state().workflowValues;
}

AppConfig AppState::Config()
{
    return state().config;
}

// Replaces the whole record. To change one text, take a copy from Config(), alter it and set it
// back; altering the copy alone changes nothing here.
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
    // A reference cannot be null, so a missing navigator is reported by throwing, unlike Hooks()
    // and Follower(), which return null.
    if (!state().navigator)
        throw Error(QStringLiteral("The application is not running."));
    return *state().navigator;
}

void AppState::SetNavigator(IAppNavigator* navigator)
{
    state().navigator = navigator;
}

IAppStateFollower* AppState::Follower()
{
    return state().follower;
}

void AppState::SetFollower(IAppStateFollower* follower)
{
    state().follower = follower;
}

// Drops the state's own shares first and then tells the follower. An object that someone else
// still holds lives on until that share goes too. Afterwards Database() gives null until one is
// set, while FileService() would look the service up again. The registered pointers are left in
// place, so they still need clearing by their owners.
void AppState::ReleaseApplicationObjects()
{
    auto& shared = state();
    shared.database.reset();
    shared.fileService.reset();
    if (IAppStateFollower* follower = shared.follower)
        follower->ApplicationObjectsReleased();
}

} // namespace penmark
