/*
 * Starts the application, keeps its root page alive and carries requests from the host and from
 * code below the shell to that page. The constructor sets up logger, host, hooks, shared services,
 * database and file service before it builds the theme and the first page, since each later step
 * may use the earlier ones. A Bridge registered with AppState turns calls from below the shell
 * into calls on App and the root page. Opening the database and checking the saved settings are
 * put off until the window has painted. The document check runs apart from the pages and reports
 * through its task.
 */
#include "app/shell/App.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/AppSettings.h"
#include "app/foundation/IDataPathProvider.h"
#include "app/foundation/IFileService.h"
#include "app/foundation/LocalDatabase.h"
#include "app/pages/account/LoginPage.h"
#include "app/pages/account/ProxyLoginPage.h"
#include "app/pages/requests/DocumentPage.h"
#include "app/services/SharedServices.h"
#include "app/shell/AppConfigReader.h"
#include "app/shell/IPlatformHost.h"
#include "app/shell/Theme.h"
#include "app/state/IAppNavigator.h"
#include "app/state/IAppStateHooks.h"
#include "service_client/contracts/Service1Record03.h"
#include "deployment/ShellTexts.h"
#include "platform/core/Error.h"
#include "platform/ui/DependencyService.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationPage.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

namespace penmark {

const QString App::AlertButtonText = QStringLiteral("OK");

namespace {

// What only the shell keeps: the root page, and every page that was a root
// page and is still shown (the rest of the shared state is AppState's).
struct ShellState
{
    // A QPointer, so it turns null by itself when the page is destroyed; callers of RootPage()
    // therefore test for null each time.
    QPointer<DocumentPage> rootPage;
    // Each entry holds the workflow scope begun on its page. Erasing the entry ends that scope, so
    // the list decides how long the shell holds on to a page.
    std::vector<std::pair<QPointer<ui::ContentPage>, ui::ContentPage::WorkflowScope>> keptPages;
};

ShellState& state()
{
    // Made on first use and destroyed only after main() has ended, which is too late for widgets.
    // That is why ~App empties keptPages itself.
    static ShellState shared;
    return shared;
}

// Drops entries whose page is gone or is neither the root page nor the main page. It runs after
// each change of either one: SetRootPage calls it directly, and the MainPageChanged connection
// calls it for the other.
void releaseUnusedPages()
{
    auto& kept = state().keptPages;
    auto* application = ui::Application::Current();
    ui::ContentPage* mainPage = application ? application->MainPage() : nullptr;
    // erase() returns the next valid iterator, so the loop steps forward only when it keeps an
    // entry.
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
    // A page already in the list keeps its one scope. A second entry would begin a second workflow
    // on the same page.
    for (const auto& entry : state().keptPages) {
        if (entry.first == page)
            return;
    }
    state().keptPages.emplace_back(page, page->BeginWorkflow());
}

} // namespace

// ---- The state's hooks and navigator ------------------------------------------------------

// What the shell registers with AppState: the root page follows the texts it
// shows, and code below the shell reaches App's operations.
class App::Bridge final : public IAppNavigator, public IAppStateHooks
{
public:
    void ShowRootPage(bool flag) override { App::ShowRootPage(flag); }
    void ShowNewRootPage() override
    {
        App* application = App::Current();
        if (!application)
            throw Error(QStringLiteral("The application is not running."));
        // startRootPage logs its own failures, so the caller gets an exception only when no
        // application is running.
        application->startRootPage();
    }
    void OpenRequestText(const QString& text) override { App::OpenRequestText(text); }
    void RefreshRootPage() override { App::RefreshRootPage(); }
    QCoro::Task<void> ShowAlertAsync(QString title, QString message) override
    {
        return App::ShowAlertAsync(std::move(title), std::move(message));
    }
    QCoro::Task<bool> VerifyDataAsync(std::shared_ptr<Service1Record03> document) override
    {
        return App::VerifyDataAsync(std::move(document));
    }
    void ReturnToCaller() override
    {
        // Asking whether a return is possible answers false without a host, but this call throws,
        // because the caller expects control to leave the application.
        App* application = App::Current();
        if (!application || !application->Host())
            throw Error(QStringLiteral("There is no host to return to."));
        application->Host()->ReturnToCaller();
    }
    bool CanReturnToCaller() const override
    {
        App* application = App::Current();
        return application && application->Host() && application->Host()->CanReturnToCaller();
    }
    bool CallerWaits() const override
    {
        App* application = App::Current();
        return application && application->Host() && application->Host()->CallerWaits();
    }
    void ShowLoginPage(bool proxy, const QString& message, const QString& pendingRequestText) override
    {
        App* application = App::Current();
        if (!application)
            throw Error(QStringLiteral("The application is not running."));
        // Both login pages take the pending request text, so a request that was interrupted by
        // signing in travels with the page. The root page stays in keptPages meanwhile, although
        // it is no longer the main page.
        if (proxy)
            application->SetMainPage(new ProxyLoginPage(message, pendingRequestText));
        else
            application->SetMainPage(new LoginPage(message, pendingRequestText));
    }

    void SetInteractiveMode(bool interactive) override
    {
        if (DocumentPage* root = RootPage())
            root->SetInteractiveMode(interactive);
    }

    void SignInTextSet(const QString& text) override
    {
        DocumentPage* root = RootPage();
        if (!root)
            return;
        // Null and empty differ here: QStringLiteral("") is not null and only hides the back
        // button, while QString() goes on to the account view.
        if (!text.isNull()) {
            root->SetBackButtonVisible(false);
            return;
        }
        QPointer<DocumentPage> page = root;
        // Queued, so it takes effect after ShowAccountView below has run. The QPointer covers a
        // page destroyed before the queued call is reached.
        ui::MainThread::BeginInvokeOnMainThread([page] {
            if (page)
                page->SetBackButtonVisible(false);
        });
        root->ShowAccountView();
    }
    void AccountTextSet(const QString& text) override
    {
        DocumentPage* root = RootPage();
        if (!root)
            return;
        // Another account's buttons wait for its session; with a session
        // already in place they stay, so one account shows one header
        // whether its session came before or after it.
        if (text != InitialAccountText && SignInText().isEmpty())
            root->SetActionButtonsVisible(false);
        // With a session in place a new account text shows the documents again at once. Without
        // one nothing is shown here.
        if (!SignInText().isEmpty())
            root->ShowDocuments(SignInText(), text, false);
    }
    void HeaderTextSet(const QString& text) override
    {
        if (DocumentPage* root = RootPage())
            root->SetHeaderText(text);
    }
};

// ---- Construction ------------------------------------------------------------------------

App::App()
{
    // Enough for the theme: no host, database, page or deferred start work is set up, so
    // RootPage() stays null unless someone sets it.
    registerWithState();
    InitializeComponent();
}

App::App(IPlatformHost* platformHost, IAppLogger* logger, IDataPathProvider* dataPath)
{
    // The logger comes first because the steps below report their failures through AppLog instead
    // of letting them leave the constructor.
    SetLogger(logger);
    // Set before the bridge is registered, since the bridge answers questions about the caller
    // through Host().
    host = platformHost;
    registerWithState();
    // Called for their effect, not their result: the first call makes the shared objects, so they
    // exist before any page is built.
    RestClient();
    Access();

    try {
        // Thrown inside the try on purpose, so that a null path ends like any other database
        // failure: it is logged and the start goes on.
        if (!dataPath)
            throw Error(QStringLiteral("No data path was given."));
        auto database = std::make_shared<LocalDatabase>(*dataPath, LocalDatabase::Opening::OnFirstUse);
        // Has to be taken before the shared pointer is moved away in the next line. It is weak, so
        // App does not prolong the life of a database that the state has let go.
        startDatabase = database;
        SetDatabase(std::move(database));
    } catch (const std::exception& error) {
        AppLog::Error(QStringLiteral("The local database could not be opened: "), error);
    }

    try {
        SetFileService(ui::DependencyService::Get<IFileService>());
    } catch (const std::exception& error) {
        // FileService() tries the lookup again later.
        AppLog::Error(QStringLiteral("The file service could not be made: "), error);
    }

    // The theme must be in Resources() before the first page is made, because pages take their
    // styles from there.
    InitializeComponent();
    startRootPage();
    finishStartAfterFirstPaint();

    // Connected only after the first page is up; SetRootPage has tidied the list for that one.
    // Passing `this` as context ends the connection together with the application.
    connect(this, &ui::Application::MainPageChanged, this, [] { releaseUnusedPages(); });
}

App::~App()
{
    // The bridge is a member and dies after this body. Clearing both pointers first keeps the
    // state from calling into a destroyed object.
    SetHooks(nullptr);
    SetNavigator(nullptr);
    // What needs the Qt application goes with the application object.
    state().keptPages.clear();
    ReleaseApplicationObjects();
}

void App::registerWithState()
{
    bridge = std::make_unique<Bridge>();
    SetHooks(bridge.get());
    SetNavigator(bridge.get());
}

App* App::Current()
{
    // Gives null both when there is no application and when the running one is not an App.
    return qobject_cast<App*>(ui::Application::Current());
}

IPlatformHost* App::Host() const
{
    return host;
}

void App::InitializeComponent()
{
    Theme::Build(Resources());
    // The sheet is put together from the resources, so Build has to come first. Without a window
    // only the resources are filled.
    if (QWidget* window = Window())
        window->setStyleSheet(Theme::WindowStyleSheet(Resources()));
}

namespace {

// Runs `work` once, from the event loop, after the first paint of `window`.
class AfterFirstPaint : public QObject
{
public:
    // The window is the parent, so a watcher that never saw a paint is deleted along with it.
    AfterFirstPaint(QWidget* window, std::function<void()> work)
        : QObject(window)
        , m_window(window)
        , m_work(std::move(work))
    {
        // Installed on the application object, because a paint of any child counts and a filter on
        // the window alone would see only the window's own events.
        QCoreApplication::instance()->installEventFilter(this);
    }

    // Runs the work now, unless it ran already; the watcher goes.
    void Run()
    {
        // Needed when the fallback timer calls Run before any paint. After a paint the filter is
        // already off, and removing it again does nothing.
        QCoreApplication::instance()->removeEventFilter(this);
        // The work is moved out before it is called, so a second Run, even one made from inside
        // the work, finds an empty function and does nothing.
        if (auto work = std::exchange(m_work, {}))
            work();
        // Run is called from a timer of this very object, so it must not delete itself on the
        // spot.
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window itself may get no paint event when its page covers it.
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_window) {
            // Taken off at the first match, or each further paint in the pass would queue another
            // Run.
            QCoreApplication::instance()->removeEventFilter(this);
            // The window's children paint in this same pass: what is queued
            // now runs once it is on screen.
            QTimer::singleShot(0, this, [this] { Run(); });
        }
        // The watcher only looks on; returning true would swallow the paint.
        return false;
    }

private:
    QWidget* m_window;
    std::function<void()> m_work;
};

} // namespace

void App::finishStartAfterFirstPaint()
{
    // What the first page does not show waits until it is on screen: the
    // database file and the check of the saved protected settings (a key
    // derivation). A use before then opens the database at once.
    QWidget* window = Window();
    // No window means no paint to wait for, so both steps run at once.
    if (!window) {
        finishOpeningDatabase();
        tellAboutUnreadableSettings();
        return;
    }
    QPointer<App> self = this;
    auto* watcher = new AfterFirstPaint(window, [self] {
        if (!self)
            return;
        self->finishOpeningDatabase();
        self->tellAboutUnreadableSettings();
    });
    // A window that is not shown by the time the event loop runs is not
    // waited for.
    QPointer<AfterFirstPaint> pending = watcher;
    // `pending` is null when the watcher has run and been deleted. A window that is visible by now
    // will get its paint, so the watcher is left in place.
    QTimer::singleShot(0, window, [window, pending] {
        if (pending && !window->isVisible())
            pending->Run();
    });
}

void App::finishOpeningDatabase()
{
    // The flag is set before the work, so the opening is reported once even if this is called
    // again.
    if (std::exchange(databaseOpened, true))
        return;
    // Null when the constructor could not make the database, or when its last owner has released
    // it.
    const std::shared_ptr<LocalDatabase> database = startDatabase.lock();
    if (!database)
        return;
    // The database was made with opening on first use, so this query also brings about an opening
    // that nothing has asked for yet. The set-aside path is read after it, as only the opening can
    // find the file damaged.
    if (database->HasCollection())
        AppLog::Log(QStringLiteral("Local database opened: ") + database->Path());
    else
        AppLog::Log(QStringLiteral("Local database not opened: ") + database->Path());
    tellAboutSetAsideDatabase();
}

void App::tellAboutSetAsideDatabase()
{
    // Opening found the file damaged and made a new one; the person is told
    // on this start only, once the event loop runs.
    const std::shared_ptr<LocalDatabase> database = startDatabase.lock();
    if (!database || database->SetAsidePath().isEmpty())
        return;
    const QString message = QStringLiteral("The file of stored requests was damaged. It was kept as %1, and a new, "
                                           "empty one was made.")
                                .arg(database->SetAsidePath());
    // The root page is looked up when the call runs, not now, because it may have changed by then.
    // Without one the alert is left out, as ShowAlertAsync would fail.
    ui::MainThread::BeginInvokeOnMainThread([message] {
        if (DocumentPage* root = RootPage())
            root->RunWorkflow(ShowAlertAsync(QStringLiteral("Stored requests"), message),
                              QStringLiteral("Telling about the damaged database file"));
    });
}

void App::tellAboutUnreadableSettings()
{
    // Checked from the event loop; one loss is found (and told) once.
    ui::MainThread::BeginInvokeOnMainThread([self = QPointer<App>(this)] {
        // The test of `self` comes first, so no settings are checked for an application that has
        // gone.
        if (!self || !AppSettings::CheckProtectedSettings())
            return;
        const QString message = QStringLiteral(
            "The saved user names and passwords can no longer be opened: the key that protected them is missing or "
            "has changed. Enter them again when you are asked for them.");
        if (DocumentPage* root = RootPage())
            root->RunWorkflow(ShowAlertAsync(QStringLiteral("Settings"), message),
                              QStringLiteral("Telling about the unreadable settings"));
    });
}

void App::startRootPage()
{
    try {
        auto* page = new DocumentPage();
        // The order matters. Say page A is root and main page and B is new: SetRootPage(B) lists B
        // and keeps A, still the main page; SetMainPage(B) then raises MainPageChanged, and A is
        // dropped. With the calls swapped, B would be shown before the shell holds it.
        SetRootPage(page);
        SetMainPage(page);
        ui::NavigationPage::SetHasNavigationBar(page, false);
    } catch (const std::exception& error) {
        AppLog::Error(QStringLiteral("The root page could not be started: "), error);
    }
}

// ---- Request hand-over ---------------------------------------------------------------------

namespace {
const QString busyNote = QStringLiteral("A request arrived while the application is busy; it is taken all the same.");
const QString requestNote = QStringLiteral("Request handed to the root page.");
} // namespace

// Takes the text as it is, without the prefix handling of OpenRequestText, and copes with a
// missing root page by making one.
void App::OpenRequest(const QString& text)
{
    if (IsBusy())
        AppLog::Log(busyNote);
    AppLog::Log(requestNote);
    DocumentPage* root = RootPage();
    if (!root) {
        // The page makes itself the root page and processes the text itself.
        SetMainPage(new DocumentPage(text));
        return;
    }
    // The text is stored even when it is empty or the marker, so it replaces an earlier request;
    // only the processing is left out in those cases.
    root->SetRequestText(text);
    if (!text.isEmpty() && text != deployment::RequestMarkerText)
        root->RunWorkflow(root->ProcessRequestAsync(), QStringLiteral("Processing the request"));
}

// Differs from OpenRequest in two ways: it throws without a root page, and it starts the
// processing whatever the text is.
void App::OpenRequestText(const QString& text)
{
    if (IsBusy())
        AppLog::Log(busyNote);
    DocumentPage* root = RootPage();
    if (!root)
        throw Error(QStringLiteral("There is no root page to take the request."));
    // A text of no or one character leaves the page's request text alone, so the processing below
    // works on what the page already holds.
    if (text.size() > 1) {
        QString cleaned = text;
        // At most one of the two prefixes is handled, and the first has precedence. The third
        // removal applies in either case.
        if (cleaned.startsWith(deployment::RequestTextPrefix1))
            cleaned.remove(deployment::RequestTextPrefix1);
        else if (cleaned.startsWith(deployment::RequestTextPrefix2))
            cleaned.remove(deployment::RequestTextPrefix2);
        cleaned.remove(deployment::RequestTextRemoved);
        root->SetRequestText(cleaned);
    }
    AppLog::Log(requestNote);
    root->RunWorkflow(root->ProcessRequestAsync(), QStringLiteral("Processing the request"));
}

void App::ShowRootPage(bool flag)
{
    DocumentPage* root = RootPage();
    auto* application = Current();
    if (!root || !application)
        throw Error(QStringLiteral("There is no root page to show."));
    // Raises the page before its content is chosen. The page left behind is dropped from keptPages
    // unless it is the root page.
    application->SetMainPage(root);
    // Back from another page (the items page, a signing page), a signed-in
    // person finds the header's buttons that the request view hid, as on
    // every other road to the documents.
    if (!SignInText().isEmpty())
        root->SetBackButtonVisible(true);
    root->ShowDocuments(SignInText(), AccountText(), flag);
}

void App::RefreshRootPage()
{
    if (DocumentPage* root = RootPage())
        root->RefreshDocumentList();
}

// The texts are taken by value because the coroutine is suspended while the alert is open, and
// references could dangle by then.
QCoro::Task<void> App::ShowAlertAsync(QString title, QString message)
{
    QPointer<DocumentPage> root = RootPage();
    // Thrown inside a coroutine, so the error is kept in the task and reaches whoever awaits it,
    // not the plain caller.
    if (!root)
        throw Error(QStringLiteral("There is no root page to show the alert on."));
    // Lives in the coroutine frame, so the page's workflow stays open until the alert is
    // dismissed.
    auto scope = root->BeginWorkflow();
    co_await root->DisplayAlert(std::move(title), std::move(message), AlertButtonText);
}

// ---- Document digest -------------------------------------------------------------------------

namespace {

const QString verifyFailed = QStringLiteral("The document could not be verified: ");

// Works in fixed order: record, algorithm, content or file, comparison. Each failure throws; false
// is returned only when the record has neither content nor a file name.
QCoro::Task<bool> verifyDocument(std::shared_ptr<Service1Record03> document)
{
    if (!document) {
        const QString message = QStringLiteral("The request carries no document.");
        AppLog::Log(message);
        throw Error(message);
    }
    AppLog::Log(QStringLiteral("Verifying the document."));

    const QString unknownAlgorithm = QStringLiteral("The document's digest algorithm is not supported: ");
    const QString algorithmName = document->DigestAlgorithm();
    // Only a null name ends here. An empty but non-null one goes on to the comparisons and, if it
    // matches neither, is reported with the name attached.
    if (algorithmName.isNull()) {
        AppLog::Log(unknownAlgorithm);
        throw Error(unknownAlgorithm);
    }
    QCryptographicHash::Algorithm algorithm;
    if (algorithmName == deployment::DigestAlgorithmSha256)
        algorithm = QCryptographicHash::Sha256;
    else if (algorithmName == deployment::DigestAlgorithmSha512)
        algorithm = QCryptographicHash::Sha512;
    else {
        AppLog::Log(unknownAlgorithm + algorithmName);
        throw Error(unknownAlgorithm + algorithmName);
    }
    AppLog::Log(QStringLiteral("Digest algorithm: ") + algorithmName);

    std::optional<QByteArray> digest;
    // Tests for null, not for empty: content of zero bytes is still content and gets a digest, and
    // the file is then not consulted.
    if (!document->Content().isNull()) {
        digest = QCryptographicHash::hash(document->Content(), algorithm);
        AppLog::Log(QStringLiteral("Digest of the document content made."));
    } else {
        AppLog::Log(QStringLiteral("The document has no content; reading its file."));
        if (!document->FileName().isNull()) {
            AppLog::Log(QStringLiteral("Document file: ") + document->FileName());
            const auto service = App::FileService();
            if (!service)
                throw Error(QStringLiteral("The file service is not available."));
            const QString missing = QStringLiteral("The document file could not be read: ");
            const auto fullPath = service->GetFullPath(document->FileName());
            if (!fullPath) {
                AppLog::Log(missing + document->FileName());
                throw Error(missing + document->FileName());
            }
            // This changes the caller's record, which is shared: after the call its file name is
            // the full path, even when reading or comparing fails later.
            document->SetFileName(*fullPath);
            const auto bytes = service->OpenStream(document->FileName(), 0);
            if (bytes) {
                AppLog::Log(QStringLiteral("Document file read."));
                digest = QCryptographicHash::hash(*bytes, algorithm);
                AppLog::Log(QStringLiteral("Digest of the document file made."));
            } else {
                AppLog::Log(QStringLiteral("No content in the document file: ") + document->FileName());
                throw Error(missing + document->FileName());
            }
        }
        AppLog::Log(QStringLiteral("Document file step done."));
    }

    if (!digest) {
        AppLog::Log(QStringLiteral("The document has neither content nor a file: nothing to verify."));
        co_return false;
    }
    AppLog::Log(QStringLiteral("Comparing the digest."));
    // Compares the raw digest in full, 32 bytes for Sha256 and 64 for Sha512, so an expected value
    // of another length is a mismatch.
    if (*digest != document->Digest()) {
        AppLog::Log(QStringLiteral("The document's digest does not match."));
        throw Error(QStringLiteral("The document does not match its digest."));
    }
    AppLog::Log(QStringLiteral("The document's digest matches."));
    co_return true;
}

} // namespace

// Puts one common prefix before each failure of verifyDocument, so callers see a single kind of
// message. A failure may thus be logged twice, once where it arose and once here with the prefix.
QCoro::Task<bool> App::VerifyDataAsync(std::shared_ptr<Service1Record03> document)
{
    std::optional<QString> failure;
    try {
        co_return co_await verifyDocument(std::move(document));
    } catch (const std::exception& error) {
        failure = ErrorText(error);
    }
    // Reached only through the catch above, so `failure` always holds a text here.
    AppLog::Log(verifyFailed + *failure);
    throw Error(verifyFailed + *failure);
}

// ---- Configuration record -------------------------------------------------------------------

QString App::ConfigText()
{
    // Empty but not null, and returned alike when there is no application, no stored value or a
    // failed read.
    QString result = QStringLiteral("");
    try {
        if (auto* application = ui::Application::Current()) {
            const QVariant stored = application->Properties().Get(deployment::ConfigPropertyKey);
            if (stored.isValid() && !stored.isNull())
                result = stored.toString();
        }
    } catch (const std::exception& error) {
        // The default text stands.
        AppLog::Error(QStringLiteral("The stored configuration text could not be read: "), error);
    }
    return result;
}

void App::LoadConfig()
{
    // Read finishes or throws before SetConfig is called. Without a stored text it throws, since
    // none of the needed elements can be found.
    SetConfig(AppConfigReader::Read(ConfigText()));
}

// ---- Root page ------------------------------------------------------------------------------

DocumentPage* App::RootPage()
{
    return state().rootPage;
}

void App::SetRootPage(DocumentPage* page)
{
    // Set before the clean-up, which compares against it. Passing null lists nothing and lets the
    // former root page go unless it is still the main page.
    state().rootPage = page;
    keepPage(page);
    releaseUnusedPages();
}

RestServiceClient* App::RestClient()
{
    return SharedServices::RestClient();
}

ServiceAccess* App::Access()
{
    return SharedServices::Access();
}

} // namespace penmark
