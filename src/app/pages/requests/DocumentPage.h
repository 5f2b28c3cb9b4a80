#pragma once

#include "app/foundation/DeviceInformation.h"
#include "platform/ui/ContentPage.h"

#include <QCoroTask>
#include <QGeoPositionInfo>
#include <QPointer>
#include <QString>

#include <exception>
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
class SigningRequestFormPage;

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
// Elements are only ever shown or hidden; none is added or removed after
// the layout is built (DocumentPageLayout.cpp).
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
    AccountView* AccountPanel = nullptr;
    DocumentListView* DocumentListPanel = nullptr;
    QLabel* FooterLabel = nullptr;
    ui::Overlay* BusyOverlay = nullptr;
    QProgressBar* BusyIndicator = nullptr;

    // ---- What the application object and the workflow switch -------------------------

    // Whether BackButton shows. Setting it also shows NewRequestButton and
    // DocumentsButton, whatever the value.
    bool BackButtonVisible() const;
    virtual void SetBackButtonVisible(bool visible);

    // Whether NewRequestButton shows; setting switches it and DocumentsButton.
    bool ActionButtonsVisible() const;
    virtual void SetActionButtonsVisible(bool visible);

    // The header: HeaderPrefix followed by `text`.
    virtual void SetHeaderText(const QString& text);

    // True from construction until the workflow (or the service layer)
    // switches it off. Switching it off while a request text is set (an
    // empty one counts) leaves only BackButton of the switchable elements.
    bool InteractiveMode() const;
    void SetInteractiveMode(bool interactive);

    // Shows the sign-in view: posted to the main thread, so it takes effect
    // after the caller has returned.
    virtual void ShowAccountView();

    // Lays DocumentListPanel out again.
    virtual void RefreshDocumentList();

    // Shows the documents view for a session (nothing without one): hides
    // the message, information and sign-in panels, shows the document list,
    // then, without blocking, loads the documents and their count and shows
    // the count on DocumentsButton. A count that is not a whole number above
    // 0 disables DocumentsButton; its visibility is left alone.
    virtual void ShowDocuments(const QString& sessionText, const QString& accountText, bool recolourTabs);

    // Processes RequestText. Started without being awaited; it reads the
    // request and logs its kind and identifier (never the text itself).
    virtual QCoro::Task<void> ProcessRequestAsync();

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

private:
    void InitializePage(const QString& requestText);
    void InitializeComponent();
    void bindBusyOverlay();
    void applyDefaultView();
    void applyAccountView();
    void applyLandscape();
    void applyPortrait();

    QCoro::Task<void> loadDocumentsAsync(QString sessionText, QString accountText, bool recolourTabs);
    QCoro::Task<void> showDiagnosticsAsync();
    static QString readLogs();
    // Logs a failure of a handler and shows it on the page (not awaited).
    void reportFailure(const QString& text, const std::exception& error);
    static void setMainPage(std::unique_ptr<ui::ContentPage> page);

    QString requestText;
    bool interactiveMode = true;
};

} // namespace penmark
