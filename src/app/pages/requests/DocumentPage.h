#pragma once

#include "app/foundation/DeviceInformation.h"
#include "app/pages/requests/RequestRun.h"
#include "platform/ui/ContentPage.h"

#include <QCoroTask>
#include <QGeoPositionInfo>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace penmark {

namespace ui {
class Overlay;
}

class AccountView;
class DocumentListPage;
class DocumentListView;
class RequestHolder;
class Service1Record03;
class Service1Record17;
class SigningRequestFormPage;

// A view that is made the first time it is used rather than with its page,
// so that a page shows before it has paid for views it does not show yet.
// Reads like a pointer to the view: using it (converting it, or calling
// through it) makes the view; IfMade answers it without making it. Setting
// it puts another view in its place (the made one, if any, is left alone).
template <typename View>
class ViewOnUse
{
public:
    explicit ViewOnUse(std::function<View*()> make)
        : make(std::move(make))
    {
    }
    ViewOnUse(const ViewOnUse&) = delete;
    ViewOnUse& operator=(const ViewOnUse&) = delete;

    ViewOnUse& operator=(View* other)
    {
        view = other;
        return *this;
    }

    View* Get() const
    {
        if (!view)
            view = make();
        return view;
    }
    View* IfMade() const { return view; }
    operator View*() const { return Get(); }
    View* operator->() const { return Get(); }

private:
    std::function<View*()> make;
    // Guarded: a view deleted with its parent is not handed out again.
    mutable QPointer<View> view;
};

// The application's root page. The application object makes one without a
// request at start; an opened link or a request handed on by another page
// either reaches the root page or becomes a new root page for its text.
// Every new DocumentPage makes itself the application's root page.
//
// It shows a header (title and three buttons), a scrollable content area (a
// message panel, an information panel, the button to the prepared requests,
// the embedded sign-in view and the embedded document list), a footer with
// the device value and a busy overlay over all of it. Its views:
//  - the default view after set-up: back button and message panel;
//  - the account view (ShowAccountView): sign-in and information panels;
//  - the documents view (ShowDocuments): the document list alone;
//  - the request view (InteractiveMode off while a request text is set):
//    only the back button.
// The back button shows only while there is a calling application to go
// back to (IAppNavigator::CanReturnToCaller); without one, the default and
// the request view keep the message panel instead, so that the page is
// never left empty.
// Elements are only ever shown or hidden; none is removed after the layout
// is built (DocumentPageLayout.cpp). The sign-in view and the document list,
// hidden at start, are made on first use (ViewOnUse) and take the place and
// the orientation the layout keeps for them.
//
// Everything runs on the main thread. Work the page starts without awaiting
// (the request run, the documents count, the diagnostics, the posted
// account view) keeps the page alive while it runs and never touches a page
// that is gone.
class DocumentPage : public ui::ContentPage
{
    Q_OBJECT

public:
    // A page without a request text (the same as a null text).
    DocumentPage();
    // A page for `requestText` (null: none). A text that is neither empty
    // nor the open-only marker is processed as soon as the page is set up.
    // A failing set-up is logged; the page then keeps what it built so far.
    explicit DocumentPage(const QString& requestText);
    ~DocumentPage() override;

    // ---- Fields ---------------------------------------------------------------------

    // The document list page last opened from this page (by DocumentsButton
    // or by a request); its layout follows this page's orientation while it
    // exists.
    QPointer<DocumentListPage> LastDocumentListPage;
    // The signing-request form last opened by NewRequestButton.
    QPointer<SigningRequestFormPage> LastRequestFormPage;
    // The device location last obtained by the request workflow (invalid
    // until then).
    QGeoPositionInfo LastLocation;
    // The holder of the request being processed (written by the workflow).
    std::shared_ptr<RequestHolder> Holder;

    // The pending request text (null: none).
    QString RequestText() const;
    void SetRequestText(const QString& text);

    // The device snapshot taken at set-up (empty when set-up failed earlier).
    std::optional<DeviceInformation> DeviceInfo;

    // Named elements of the layout, in layout order.
    QWidget* HeaderPanel = nullptr;
    QLabel* HeaderLabel = nullptr;
    QPushButton* NewRequestButton = nullptr;
    QPushButton* DocumentsButton = nullptr;
    QPushButton* BackButton = nullptr;
    QWidget* ContentPanel = nullptr;
    QWidget* MessagePanel = nullptr;
    QLabel* MessageLabel = nullptr;
    QWidget* InfoPanel = nullptr;
    QLabel* InfoTitleLabel = nullptr;
    QLabel* InfoTextLabel = nullptr;
    QPushButton* ItemsButton = nullptr;
    ViewOnUse<AccountView> AccountPanel{[this] { return makeAccountPanel(); }};
    ViewOnUse<DocumentListView> DocumentListPanel{[this] { return makeDocumentListPanel(); }};
    QLabel* FooterLabel = nullptr;
    ui::Overlay* BusyOverlay = nullptr;
    QProgressBar* BusyIndicator = nullptr;

    // ---- What the application object and the workflow switch -------------------------

    // Whether BackButton shows. Setting it also shows NewRequestButton and
    // DocumentsButton, whatever the value; BackButton shows only when there
    // is a caller to go back to.
    bool BackButtonVisible() const;
    virtual void SetBackButtonVisible(bool visible);

    // Whether NewRequestButton shows; setting switches it and DocumentsButton.
    bool ActionButtonsVisible() const;
    virtual void SetActionButtonsVisible(bool visible);

    // The header: HeaderPrefix followed by `text`, or by the name of its
    // first server when `text` is a server configuration (only HeaderTitle
    // when that leaves no name). One line, cut with an ellipsis when the
    // header is too narrow.
    virtual void SetHeaderText(const QString& text);

    // True from construction until the workflow (or the service layer)
    // switches it off. Switching it off while a request text is set (an
    // empty one counts) leaves only BackButton of the switchable elements.
    bool InteractiveMode() const;
    void SetInteractiveMode(bool interactive);

    // Shows the sign-in view: posted to the main thread, so it takes effect
    // after the caller has returned. Its panels are laid out for the page's
    // size as they show (side by side on a wide page).
    virtual void ShowAccountView();

    // Lays DocumentListPanel out again.
    virtual void RefreshDocumentList();

    // Shows the documents view for a session (nothing without one): hides
    // the message, information and sign-in panels, shows the document list,
    // then, without blocking, loads the documents and their count and shows
    // the count on DocumentsButton. Documents that could not be loaded are
    // not counted (the list says why), and a count that could not be had or
    // is not a whole number shows no number: DocumentsButton then carries
    // its plain caption. A count that is not a whole number above 0
    // disables DocumentsButton; its visibility is left alone.
    virtual void ShowDocuments(const QString& sessionText, const QString& accountText, bool recolourTabs);

    // ---- Request processing (DocumentPageWorkflow.cpp) ------------------------------

    // Processes RequestText: reads the request, checks it, prepares the
    // request endpoint client and dispatches on the request's kind (a
    // signing run, the stored requests, the document list, ...). Started
    // without being awaited; runs may overlap and the latest one wins (see
    // RequestRun). It handles its failures itself: every run ends in an
    // alert, another main page or the return to the calling application.
    // Logs carry the request's kind and identifier, never its text.
    virtual QCoro::Task<void> ProcessRequestAsync();

    // ---- Signing start (DocumentPageSigningStart.cpp) -------------------------------

    // Checks `job` (a first signing item, its document against its digest),
    // then makes the signing page that SigningPageMode selects, fills it
    // from the job, Holder and `text`, and makes it, inside a navigation
    // page, the main page. Handles its failures itself (each ends in an
    // alert); the page's busy switch goes off, the application's stays on
    // only when the signing page took over.
    QCoro::Task<void> OpenSigningPageAsync(std::shared_ptr<Service1Record17> job, QString text);
    // The digest check of a job's document (App::VerifyDataAsync); shows a
    // notice first when the document asks for one. A mismatch or an unknown
    // algorithm is a failure.
    QCoro::Task<bool> VerifyDocumentAsync(std::shared_ptr<Service1Record03> document);

    // ---- Push topic (DocumentPageTopic.cpp) ----------------------------------------

    // Brings the device's push topic in line with Holder's server
    // configuration: when the topic made from it differs from the stored
    // one, the host's messaging moves to the new topic and the new topic is
    // stored. Never fails (failures are logged); never logs the push values.
    QCoro::Task<void> SyncDeviceInfoAsync();

    // ---- Location and hash (DocumentPageRegistration.cpp) ---------------------------

    // One reading of the device's position (medium accuracy, at most 2
    // seconds), kept as LastLocation; answers LastLocation, which stays as
    // it was when the reading failed. Invalid when there is none (no
    // source, no access, nothing within the time). Never throws.
    QCoro::Task<QGeoPositionInfo> GetCurrentLocationAsync();
    // The SHA-256 digest of `text`'s UTF-8 bytes: two lower-case
    // hexadecimal digits per byte.
    static QString ComputeHashText(const QString& text);

    // The device value the footer shows (and the push topic ends with).
    static QString DeviceText(const DeviceInformation& device);

    // ---- Handlers (wired by the layout) ---------------------------------------------

    // The page's size changed: wider than high lays it out for landscape
    // (side by side, rows), higher than wide for portrait (stacked, tiles);
    // equal or unmeasured sides change nothing.
    void OnPageSizeChanged();
    // The diagnostics: asks first, then shows the log files in a
    // scrollable read-only dialog from which the user may share them.
    void OnFooterTapped();
    // Each opens its page as the application's main page; a failure is
    // logged and shown, never passed on.
    void OnNewRequestClicked();
    void OnDocumentsClicked();
    void OnBackClicked();
    void OnItemsClicked();

    // ---- Fixed texts ----------------------------------------------------------------

    // The header title (also the title of the log-in pages' header band).
    static const QString HeaderTitle;
    static const QString HeaderPrefix;
    static const QString FooterPrefix;
    // Around the document count on DocumentsButton.
    static const QString DocumentCountPrefix;
    static const QString DocumentCountSuffix;
    // Captions shared with the document list pages.
    static const QString NewRequestCaption;
    static const QString DocumentsCaption;
    static const QString BackCaption;
    // The busy overlay's text (also the signing pages' busy text).
    static const QString BusyText;

protected:
    // Back on the screen with the sign-in showing: typing starts there.
    void OnAppearing() override;

private:
    void InitializePage(const QString& requestText);
    void InitializeComponent();
    void bindBusyOverlay();
    void applyDefaultView();
    // Shows BackButton when there is a calling application to go back to;
    // answers whether it shows.
    bool showBackButtonIfCaller();
    void applyAccountView();
    void applyLandscape();
    void applyPortrait();
    // Make the views of AccountPanel and DocumentListPanel, hidden, in their
    // places in the content, laid out for the orientation last applied.
    AccountView* makeAccountPanel();
    DocumentListView* makeDocumentListPanel();

    QCoro::Task<void> loadDocumentsAsync(QString sessionText, QString accountText, bool recolourTabs);
    QCoro::Task<void> showDiagnosticsAsync();
    static QString readLogs();
    // Whether the page is laid out for landscape (side by side: lists in rows).
    bool isLaidOutInRows() const;

    // An alert on a page that may be gone by the time it is due.
    static QCoro::Task<bool> alertOn(QPointer<DocumentPage> page, ui::AlertRequest request);

    // Request processing: one run's steps and branches (see RequestRun).
    bool isLatest(const RequestRun& run) const;
    // Switches the busy flags for how `run` ends, unless a newer run owns them.
    void releaseBusy(const RequestRun& run, RunEnd end);
    QCoro::Task<RunEnd> startRunAsync(RequestRun& run);
    // A request that fails a start check: an alert, then back to the caller.
    // While that alert is open, further refused links are only logged and
    // counted; once it closes, one more alert says how many.
    QCoro::Task<RunEnd> checkFailedAsync(RequestRun& run, QString logText, QString title, QString message);
    QCoro::Task<RunEnd> dispatchAsync(RequestRun& run);
    QCoro::Task<RunEnd> signingKindAsync(RequestRun& run);
    QCoro::Task<RunEnd> accountPathAsync(RequestRun& run);
    QCoro::Task<RunEnd> localSigningKindAsync(RequestRun& run);
    QCoro::Task<RunEnd> itemsKindAsync(RequestRun& run);
    QCoro::Task<RunEnd> documentListKindAsync(RequestRun& run);
    // The registration and the status report (DocumentPageRegistration.cpp).
    QCoro::Task<RunEnd> registrationKindAsync(RequestRun& run);
    // The registration with the service once the endpoint accepted, and
    // what follows it (return, alert, resumed request).
    QCoro::Task<RunEnd> registerDeviceAsync(RequestRun& run, QString deviceLabel);
    QCoro::Task<void> doneAlertAsync(QString deviceLabel);
    // Starts DelayedReturnAsync (with a delay) or ImmediateReturnAsync on
    // the main thread, holding the page while it runs.
    void postReturn(std::optional<qint32> delaySeconds);
    QCoro::Task<void> DelayedReturnAsync(qint32 seconds);
    QCoro::Task<void> ImmediateReturnAsync();
    // Returns to the caller unless the application is busy or stays on this
    // platform; a refused return is logged.
    void returnAfterRegistration(bool staying, bool delayed);
    QCoro::Task<RunEnd> statusKindAsync(RequestRun& run);
    QCoro::Task<RunEnd> unknownKindAsync(RequestRun& run);
    QCoro::Task<RunEnd> refuseAsync(RequestRun& run, QString message);
    // The failure of a branch that talks to a server: the page's busy
    // switch goes off; 407 opens the proxy log-in page, 401 the log-in page
    // (also a 401 inside another failure when `wrapped401`), and the result
    // is HandedOver; for any other failure nothing more happens.
    std::optional<RunEnd> credentialRule(const RequestRun& run, std::exception_ptr failure, bool wrapped401);
    // The failure of the items or document-list kind.
    QCoro::Task<RunEnd> listFailureAsync(RequestRun& run, std::exception_ptr failure);
    QCoro::Task<void> finalFailureAsync(RequestRun& run, std::exception_ptr failure);
    // The page's error alert: `title`, and `message` and the error's text
    // when given.
    // One failure alert: the title says what failed; beneath it `message`,
    // then the failure's own text (`errorText`), then `advice` (what the
    // person can do), each left out when empty.
    QCoro::Task<void> showErrorAsync(QString title, std::optional<QString> errorText, QString message = QString(),
                                     QString advice = QString());
    QCoro::Task<void> commonAlertAsync(QString message);
    static void returnToCaller();
    // Hands control back when there is a calling application to go back to;
    // a refused return is logged, never shown (the run has said what it had
    // to say).
    static void returnToCallerIfAny();

    // Signing start with the run's own request holder.
    QCoro::Task<RunEnd> openSigningPageAsync(RequestRun& run, std::shared_ptr<Service1Record17> job, QString text);
    // Makes the signing page for the checked job, fills it and makes it the
    // main page (inside a navigation page).
    void showSigningPage(const RequestRun& run, const std::shared_ptr<Service1Record17>& job,
                         const QByteArray& document, const QString& text);
    QCoro::Task<void> syncDeviceInfoAsync(RequestDefinition definition);
    // Logs a failure of a handler and shows it on the page (not awaited).
    void reportFailure(const QString& text, const std::exception& error);
    static void setMainPage(std::unique_ptr<ui::ContentPage> page);

    QString requestText;
    bool interactiveMode = true;
    // Whether the page was last laid out for landscape; unset until it was
    // laid out for either.
    std::optional<bool> laidOutInRows;
    // The serial of the latest request run.
    quint64 latestRun = 0;
    // Whether the alert of a link refused by the start checks is open, and
    // how many links were refused since it opened.
    bool refusedLinkAlertOpen = false;
    qint64 refusedWhileAlertOpen = 0;
};

} // namespace penmark
