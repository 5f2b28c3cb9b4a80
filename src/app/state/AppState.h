#pragma once

#include "app/foundation/Certificate.h"
#include "app/state/AppConfig.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace penmark {

class IAppLogger;
class IAppNavigator;
class IAppStateFollower;
class IAppStateHooks;
class IFileService;
class LocalDatabase;
class RequestHolder;
class ServerConfiguration;
class Service1Record17;

// The application-wide state that every part of the application shares: the
// logger, the local database, the file service, the busy switch, the server
// configuration, the job and request in progress and the texts the root page
// shows. It is the ground floor of app/: foundation, models, signing,
// services and pages use it; it includes no service, no page and nothing of
// the shell (the shared service objects are app/services/SharedServices).
// App (app/shell) derives from it, so App::CurrentJob() and AppState::
// CurrentJob() are one value.
//
// Everything is static and lives for the process (there is no reset);
// everything runs on the main thread and takes no lock. Setters of texts the
// root page shows store the value and then call the registered
// IAppStateHooks; the application object's operations are reached through
// the registered IAppNavigator.
class AppState
{
public:
    // The application's one logger; null until the host has created it.
    // Write entries through AppLog (app/foundation/AppLog.h), not through it.
    static IAppLogger* Logger();
    static void SetLogger(IAppLogger* logger);

    // The local database; null when it could not be opened.
    static std::shared_ptr<LocalDatabase> Database();
    static void SetDatabase(std::shared_ptr<LocalDatabase> database);

    // The platform file service; looked up when not set (null when none).
    static std::shared_ptr<IFileService> FileService();
    static void SetFileService(std::shared_ptr<IFileService> service);

    // The busy switch (no nesting: the last writer wins); every read and
    // every write is logged.
    static bool IsBusy();
    static void SetIsBusy(bool busy);

    // The server configuration in force. Reading it replaces a missing one,
    // or one without server entries, by the default configuration; both the
    // replacement and setting one with entries are told to the registered
    // IAppStateFollower (which keeps the command client in step).
    static std::shared_ptr<penmark::ServerConfiguration> ServerConfiguration();
    static void SetServerConfiguration(std::shared_ptr<penmark::ServerConfiguration> configuration);

    // Sign-in text; the hooks bring the root page's session view in line. A
    // failure of the hooks is logged and goes no further.
    static QString SignInText();
    static void SetSignInText(const QString& text);
    // Account text; the hooks update the root page's account view and reload
    // its documents when someone is signed in.
    static QString AccountText();
    static void SetAccountText(const QString& text);
    // Header text; the hooks set the root page's header.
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

    // The certificate the capture page signs with in its certificate mode:
    // nothing until one was read.
    static std::optional<Certificate> SigningCertificate();
    static void SetSigningCertificate(const std::optional<Certificate>& certificate);

    // The signing job in progress (null when none).
    static std::shared_ptr<Service1Record17> CurrentJob();
    static void SetCurrentJob(std::shared_ptr<Service1Record17> job);

    // The holder of the request being processed (null before the first
    // one): set by the root page's request run, read by the log-in and
    // capture pages. The root page's CurrentRequestHolder is this value.
    static std::shared_ptr<RequestHolder> CurrentRequest();
    static void SetCurrentRequest(std::shared_ptr<RequestHolder> holder);

    // Which signing page a signing run opens: 1 the first variant, any other
    // value the second. 0 at start; nothing in the application changes it.
    static int SigningPageMode();
    static void SetSigningPageMode(int mode);

    // The request text to resume after an interposed request (null: none).
    static QString PreviousRequestText();
    static void SetPreviousRequestText(const QString& text);

    // How many stored requests a list loads (when UseRecordLimit is on), and
    // the items view model's count of loads.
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

    // ---- The shell's registrations ------------------------------------------------

    // What setting a root-page text does beyond storing it (null: nothing).
    static IAppStateHooks* Hooks();
    static void SetHooks(IAppStateHooks* hooks);

    // The application object's operations. Throws penmark::Error when none
    // is registered (no application object runs).
    static IAppNavigator& Navigator();
    static void SetNavigator(IAppNavigator* navigator);

    // What keeps in step with the server configuration and goes with the
    // application objects (null: nothing). The shared service objects
    // register themselves when first made.
    static IAppStateFollower* Follower();
    static void SetFollower(IAppStateFollower* follower);

    // Lets go of what needs the Qt application (database, file service, and
    // through the follower the command client and service access); the
    // application object calls it when it goes. The other values stay.
    static void ReleaseApplicationObjects();

protected:
    AppState() = default;
    ~AppState() = default;
};

} // namespace penmark
