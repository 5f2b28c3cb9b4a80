#pragma once

#include "app/foundation/IAppLogger.h"
#include "app/state/AppState.h"
#include "platform/ui/Application.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace penmark {

class DocumentPage;
class IDataPathProvider;
class IPlatformHost;
class RestServiceClient;
class Service1Record03;
class ServiceAccess;

// The shared application object: the composition root of app/. One App per
// process, made by the host at launch. The application-wide state is the
// AppState base (statics, so that App::CurrentJob() and the other names work
// here and in the pages); App adds the root page and the operations on it,
// and registers itself as the state's hooks and navigator for the code below
// the shell. Only the host and the shell (with the pages, which App and the
// root page share) include this header. Everything here runs on the main
// thread.
class App : public ui::Application, public AppState
{
    Q_OBJECT

public:
    // Base construction and the theme only (tools and tests of the theme).
    App();
    // The host's constructor: keeps the logger and the host, makes the local
    // database where `dataPath` says (a failure leaves Database() null),
    // finds the file service, builds the theme and makes a new root page the
    // main page. The database file is opened once the window has been
    // painted for the first time (or, while the window is not shown, once
    // the event loop runs), so that the first page shows without waiting
    // for it; a use before then opens it at once. Opening logs where the
    // file is and tells the person about a damaged file set aside.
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

    // ---- Application-wide state ----------------------------------------------------
    // The shared values are AppState's (the base class); the root page is
    // the shell's own.

    // The root page. It stays alive while it is the root page, also while
    // another page is the main page.
    static DocumentPage* RootPage();
    static void SetRootPage(DocumentPage* page);

    // The shared command client and service access object
    // (app/services/SharedServices); the host's constructor makes both.
    static RestServiceClient* RestClient();
    static ServiceAccess* Access();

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
    class Bridge;

    void startRootPage();
    void registerWithState();
    void finishStartAfterFirstPaint();
    void finishOpeningDatabase();
    void tellAboutSetAsideDatabase();
    void tellAboutUnreadableSettings();

    IPlatformHost* host = nullptr;
    std::unique_ptr<Bridge> bridge;
    // The database this application made, and whether its opening was done.
    std::weak_ptr<LocalDatabase> startDatabase;
    bool databaseOpened = false;
};

} // namespace penmark
