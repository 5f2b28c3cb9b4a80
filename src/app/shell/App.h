#pragma once

#include "app/foundation/IAppLogger.h"
#include "app/shell/AppConfig.h"
#include "platform/ui/Application.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace penmark {

class DocumentPage;
class IDataPathProvider;
class IFileService;
class IPlatformHost;
class LocalDatabase;
class RestServiceClient;
class Service1Record03;
class Service1Record17;
class ServerConfiguration;
class ServiceAccess;

// The shared application object and the holder of the application-wide
// state. One App per process, made by the host at launch; the state lives in
// statics so that pages, view models and services reach it without a
// reference to the object. Everything here runs on the main thread.
class App : public ui::Application
{
    Q_OBJECT

public:
    // Base construction and the theme only (tools and tests of the theme).
    App();
    // The host's constructor: keeps the logger and the host, opens the local
    // database where `dataPath` says (a failure leaves Database() null),
    // finds the file service, builds the theme and makes a new root page the
    // main page.
    App(IPlatformHost* host, IAppLogger* logger, IDataPathProvider* dataPath);
    ~App() override;

    // The running application object (null before the host made one).
    static App* Current();

    // The host this application was made with (null for App()).
    IPlatformHost* Host() const;

    // The host's entry for opened links: hands the text to the root page and
    // starts its processing (see the .cpp for the marker and the empty text).
    void OpenRequest(const QString& text);

    // Builds the theme resources into Resources().
    void InitializeComponent();

    // ---- Application-wide state -------------------------------------------------

    // The application's one logger; null until the host has created it.
    static IAppLogger* Logger();
    static void SetLogger(IAppLogger* logger);

    static std::shared_ptr<LocalDatabase> Database();
    static void SetDatabase(std::shared_ptr<LocalDatabase> database);

    // The platform file service; looked up when not set (null when none).
    static std::shared_ptr<IFileService> FileService();
    static void SetFileService(std::shared_ptr<IFileService> service);

    // The root page. It stays alive while it is the root page, also while
    // another page is the main page.
    static DocumentPage* RootPage();
    static void SetRootPage(DocumentPage* page);

    // The busy switch; every read and every write is logged.
    static bool IsBusy();
    static void SetIsBusy(bool busy);

    // The server configuration in force. Reading it replaces a missing one,
    // or one without server entries, by the default configuration; reading
    // and writing keep RestClient's address and second text in step.
    static std::shared_ptr<penmark::ServerConfiguration> ServerConfiguration();
    static void SetServerConfiguration(std::shared_ptr<penmark::ServerConfiguration> configuration);

    // The JSON command client and the service access object (one each).
    static RestServiceClient* RestClient();
    static ServiceAccess* Access();

    // Sign-in text; setting it updates the root page's session view.
    static QString SignInText();
    static void SetSignInText(const QString& text);
    // Account text; setting it updates the root page's account view and
    // reloads its documents when someone is signed in.
    static QString AccountText();
    static void SetAccountText(const QString& text);
    // Header text; setting it sets the root page's header.
    static QString HeaderText();
    static void SetHeaderText(const QString& text);
    // The initial account and header text.
    static const QString InitialAccountText;

    static double SharedDouble1();
    static void SetSharedDouble1(double value);
    static double SharedDouble2();
    static void SetSharedDouble2(double value);

    // The capture page's context object for the second signing mode.
    static QVariant CaptureContext();
    static void SetCaptureContext(const QVariant& context);

    // The signing job in progress (null when none).
    static std::shared_ptr<Service1Record17> CurrentJob();
    static void SetCurrentJob(std::shared_ptr<Service1Record17> job);

    // The request text to resume after an interposed request (null: none).
    static QString PreviousRequestText();
    static void SetPreviousRequestText(const QString& text);

    static int RecordLimit();
    static void SetRecordLimit(int limit);
    static bool UseRecordLimit();
    static void SetUseRecordLimit(bool use);
    static int LoadCounter();
    static void SetLoadCounter(int counter);

    static QString CurrentItemId();
    static void SetCurrentItemId(const QString& id);
    static QString SubmitModeText();
    static void SetSubmitModeText(const QString& text);
    static const QString InitialSubmitModeText;

    static QString WorkflowText();
    static void SetWorkflowText(const QString& text);
    // Values the request workflow keeps between its steps.
    static QVariantMap& WorkflowValues();

    // The configuration record (a copy on every read and write).
    static AppConfig Config();
    static void SetConfig(const AppConfig& config);

    // ---- Operations ---------------------------------------------------------------

    // Hands a request text to the root page and starts its processing; the
    // known prefixes are removed from the text first.
    static void OpenRequestText(const QString& text);
    // Makes the root page the main page and shows its documents.
    static void ShowRootPage(bool flag);
    static void RefreshRootPage();
    // An alert on the root page; completes when it is dismissed. Fails when
    // there is no root page.
    static QCoro::Task<void> ShowAlertAsync(QString title, QString message);
    // Checks the document's content (or its file's) against its expected
    // digest: true on a match, false when there is nothing to check; fails on
    // a mismatch, an unknown algorithm, a missing file or a missing record.
    static QCoro::Task<bool> VerifyDataAsync(std::shared_ptr<Service1Record03> document);

    // The configuration text kept in the persisted properties (Base64 of the
    // configuration XML), or the default (empty) text.
    static QString ConfigText();
    // Reads Config from ConfigText; throws penmark::Error for bad Base64,
    // bad XML or a missing element (Config is then unchanged).
    static void LoadConfig();

    // The alert button text of ShowAlertAsync.
    static const QString AlertButtonText;

private:
    void startRootPage();

    IPlatformHost* host = nullptr;
};

} // namespace penmark
