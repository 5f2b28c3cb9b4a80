/*
 * Runs the root page: it sets the page up, switches between its views, loads the documents with
 * their count, shows the log files and opens other pages. Set-up builds the elements first, since
 * each view is just a choice of which of them show. Work that pauses holds a guarded pointer to
 * the page and tests it again after a pause before touching members. Button handlers catch their
 * exceptions and pass them to reportFailure, while failures of the set-up and the diagnostics are
 * only logged.
 */
#include "app/pages/requests/DocumentPage.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/AppLogger.h"
#include "app/foundation/ErrorReport.h"
#include "app/foundation/RequestHolder.h"
#include "app/foundation/ServerConfiguration.h"
#include "app/pages/account/AccountView.h"
#include "app/pages/account/ItemsPage.h"
#include "app/pages/lists/DocumentListPage.h"
#include "app/pages/lists/DocumentListView.h"
#include "app/pages/requests/SigningRequestFormPage.h"
#include "app/shell/App.h"
#include "app/state/IAppNavigator.h"
#include "app/viewmodels/ItemsViewModel.h"
#include "deployment/ShellTexts.h"
#include "platform/core/Error.h"
#include "platform/ui/Command.h"
#include "platform/ui/LayoutPass.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationPage.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/StackLayout.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

namespace penmark {

const QString DocumentPage::HeaderTitle = QStringLiteral("Penmark");
const QString DocumentPage::HeaderPrefix = QStringLiteral("Penmark: ");
const QString DocumentPage::FooterPrefix = QStringLiteral("Device: ");
const QString DocumentPage::DocumentCountPrefix = QStringLiteral("Documents (");
const QString DocumentPage::DocumentCountSuffix = QStringLiteral(")");
const QString DocumentPage::NewRequestCaption = QStringLiteral("New request");
const QString DocumentPage::DocumentsCaption = QStringLiteral("Documents");
const QString DocumentPage::BackCaption = QStringLiteral("Back");
const QString DocumentPage::BusyText = QStringLiteral("Please wait...");

namespace {

// The set-up and diagnostics texts are only logged; the other five go through reportFailure, which
// also shows them to the person.
const QString setUpFailed = QStringLiteral("The root page could not be set up:");
const QString accountViewFailed = QStringLiteral("The sign-in view could not be shown:");
const QString diagnosticsFailed = QStringLiteral("The diagnostics could not be shown:");
const QString newRequestFailed = QStringLiteral("The signing-request form could not be opened:");
const QString documentsFailed = QStringLiteral("The document list could not be opened:");
const QString backFailed = QStringLiteral("Control could not go back to the calling application:");
const QString itemsFailed = QStringLiteral("The prepared requests could not be opened:");

const QString diagnosticsTitle = QStringLiteral("Diagnostics");
const QString diagnosticsQuestion =
    QStringLiteral("Show the application's log files? They help support find out what went wrong.");
const QString showLogsButton = QStringLiteral("Show Logs");
const QString cancelButton = QStringLiteral("Cancel");
const QString logsTitle = QStringLiteral("Log files");
const QString logsNote = QStringLiteral("The application's log files, newest file first; each file's lines in the order "
                                        "they were written. Nothing leaves this device "
                                        "unless you choose to share the report.");
const QString noLogs = QStringLiteral("(The log files are empty.)");

// Throws instead of answering null, so callers can use the result without a test but have to be
// ready for the exception.
ui::StackLayout* stackOf(QWidget* panel)
{
    ui::StackLayout* stack = ui::StackLayout::Of(panel);
    if (!stack)
        throw Error(QStringLiteral("The root page's layout is incomplete."));
    return stack;
}

// A view made on first use needs no hiding before it was made.
void hideIfMade(QWidget* view)
{
    if (view)
        view->hide();
}

} // namespace

// The pointer is taken by value, so the coroutine holds its own guarded copy. A page that is gone
// answers false, the same as an alert that was declined.
QCoro::Task<bool> DocumentPage::alertOn(QPointer<DocumentPage> page, ui::AlertRequest request)
{
    if (!page)
        co_return false;
    co_return co_await page->DisplayAlert(std::move(request));
}

// ---- Construction ----------------------------------------------------------------------

DocumentPage::DocumentPage()
    : DocumentPage(QString())
{
}

DocumentPage::DocumentPage(const QString& text)
{
    try {
        InitializePage(text);
    } catch (const std::exception& error) {
        AppLog::Failure(setUpFailed, error);
    }
}

DocumentPage::~DocumentPage() = default;

void DocumentPage::InitializePage(const QString& text)
{
    // A step that throws skips all that follow: if InitializeComponent fails, the page is neither
    // made the root page nor given its default view. Since this runs inside the constructor,
    // virtual calls such as ProcessRequestAsync reach this class's version, not an override.
    try {
        ui::NavigationPage::SetHasNavigationBar(this, false);
        requestText = text;
        InitializeComponent();
        bindBusyOverlay();
        // Has to be filled before the footer text, which is made from it.
        DeviceInfo.emplace();
        FooterLabel->setText(FooterPrefix + DeviceText(*DeviceInfo));
        auto* tap = new ui::TapGestureRecognizer(FooterLabel);
        tap->SetCommand(new ui::Command([this] { OnFooterTapped(); }, tap));
        AppLog::Log(FooterLabel->text());
        // Comes before the request is started, so the run already finds this page as the root.
        App::SetRootPage(this);
        // Runs up to its first pause before the default view below.
        if (!requestText.isEmpty() && requestText != deployment::RequestMarkerText)
            RunWorkflow(ProcessRequestAsync(), QStringLiteral("Processing the request"));
        // Overwrites what the request run showed or hid before its first pause, for the elements
        // set here; changes made after that pause stand.
        applyDefaultView();
    } catch (const std::exception& error) {
        AppLog::Failure(setUpFailed, error);
    }
}

void DocumentPage::applyDefaultView()
{
    // The panel sizes to its content whenever it shows again.
    InfoPanel->setMinimumHeight(0);
    hideIfMade(AccountPanel.IfMade());
    showBackButtonIfCaller();
    NewRequestButton->hide();
    MessagePanel->show();
    InfoPanel->hide();
    DocumentsButton->hide();
}

bool DocumentPage::showBackButtonIfCaller()
{
    // Stays false when the question itself fails, so the button is hidden rather than offered
    // without a known caller.
    bool caller = false;
    try {
        caller = App::Navigator().CanReturnToCaller();
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("Whether a caller can be returned to is unknown:"), error);
    }
    BackButton->setVisible(caller);
    return caller;
}

QString DocumentPage::DeviceText(const DeviceInformation& device)
{
    return device.DeviceId();
}

QString DocumentPage::RequestText() const
{
    return requestText;
}

void DocumentPage::SetRequestText(const QString& text)
{
    // Only stores the text. Processing it takes a separate call of ProcessRequestAsync.
    requestText = text;
}

// ---- Views ---------------------------------------------------------------------------------

bool DocumentPage::BackButtonVisible() const
{
    // Asks for the button's own hidden flag. isVisible would also be false while the page around
    // the button is not on the screen.
    return !BackButton->isHidden();
}

void DocumentPage::SetBackButtonVisible(bool visible)
{
    if (visible)
        showBackButtonIfCaller();
    else
        BackButton->hide();
    NewRequestButton->show();
    DocumentsButton->show();
}

bool DocumentPage::ActionButtonsVisible() const
{
    return !NewRequestButton->isHidden();
}

void DocumentPage::SetActionButtonsVisible(bool visible)
{
    NewRequestButton->setVisible(visible);
    DocumentsButton->setVisible(visible);
}

void DocumentPage::SetHeaderText(const QString& text)
{
    // The header text may be a whole server configuration: the header names
    // its server, on one line.
    const QString name = ServerConfiguration::NameOf(text);
    // A server named Alpha gives "Penmark: Alpha"; an empty name gives "Penmark" without the
    // colon.
    HeaderLabel->setText(name.isEmpty() ? HeaderTitle : HeaderPrefix + name);
}

bool DocumentPage::InteractiveMode() const
{
    return interactiveMode;
}

void DocumentPage::SetInteractiveMode(bool interactive)
{
    // Stored before the early return, so the mode changes even when the view does not. The test
    // below is for null, not for empty: a page made without a text returns there, while one with
    // an empty text goes on to the request view.
    interactiveMode = interactive;
    if (interactive || requestText.isNull())
        return;
    InfoPanel->setMinimumHeight(0);
    DocumentsButton->hide();
    hideIfMade(AccountPanel.IfMade());
    NewRequestButton->hide();
    InfoPanel->hide();
    hideIfMade(DocumentListPanel.IfMade());
    // Without a caller to go back to, the message stays rather than an empty page.
    MessagePanel->setVisible(!showBackButtonIfCaller());
}

void DocumentPage::ShowAccountView()
{
    QPointer<DocumentPage> page = this;
    // The posted function runs after this method has returned, when the page may be gone and no
    // caller is left to catch an exception. It therefore tests the page and handles failures
    // itself.
    ui::MainThread::BeginInvokeOnMainThread([page] {
        if (!page)
            return;
        try {
            page->applyAccountView();
        } catch (const std::exception& error) {
            page->reportFailure(accountViewFailed, error);
        }
    });
}

void DocumentPage::applyAccountView()
{
    // The arrow makes the sign-in view if it does not exist yet. Places that only hide it go
    // through IfMade, so that hiding never builds a view.
    AccountPanel->show();
    AccountPanel->RunInitialAction(false);
    // A list shown before belongs to an earlier session: not under the sign-in.
    if (DocumentListView* list = DocumentListPanel.IfMade())
        list->hide();
    BackButton->hide();
    NewRequestButton->hide();
    DocumentsButton->hide();
    MessagePanel->hide();
    InfoPanel->show();
    // Laid out for the page's size as it shows: side by side on a wide page,
    // stacked on a narrow one or on one that has no size yet.
    OnPageSizeChanged();
    // An unset layout counts as stacked. OnPageSizeChanged leaves a page without a measured size
    // as it is, so the direction has to be set here.
    if (!laidOutInRows.value_or(false))
        stackOf(ContentPanel)->SetOrientation(Qt::Vertical);
    // A page that is not on the screen yet starts typing when it appears.
    if (isVisible())
        AccountPanel->StartTyping();
    AppLog::Log(QStringLiteral("The sign-in view is shown."));
}

void DocumentPage::OnAppearing()
{
    // A sign-in view that was never made, or is hidden, must not take the typing.
    if (AccountView* account = AccountPanel.IfMade(); account && !account->isHidden())
        account->StartTyping();
}

void DocumentPage::RefreshDocumentList()
{
    ui::ForceLayout(DocumentListPanel.IfMade());
}

void DocumentPage::ShowDocuments(const QString& sessionText, const QString& accountText, bool recolourTabs)
{
    // Without a session the method leaves before touching any panel, so the current view stays.
    if (sessionText.isEmpty())
        return;
    MessagePanel->hide();
    ui::ForceLayout(MessagePanel);
    InfoPanel->hide();
    ui::ForceLayout(InfoPanel);
    if (AccountView* account = AccountPanel.IfMade()) {
        account->hide();
        ui::ForceLayout(account);
    }
    // Makes the list on first use, so it exists and shows before the loading below reports
    // anything in it.
    DocumentListPanel->show();
    ui::ForceLayout(DocumentListPanel);
    RunWorkflow(loadDocumentsAsync(sessionText, accountText, recolourTabs), QStringLiteral("Showing the documents"));
}

// The texts are taken by value because ShowDocuments does not wait: its references may be gone by
// the time this resumes after a pause.
QCoro::Task<void> DocumentPage::loadDocumentsAsync(QString sessionText, QString accountText, bool recolourTabs)
{
    QPointer<DocumentPage> self = this;
    // The list is guarded apart from the page, as either may be deleted during a pause. After the
    // load both are tested, because the list is used again; after the count only the page is.
    QPointer<DocumentListView> list = DocumentListPanel.Get();
    const bool loaded = co_await list->LoadDocumentsAsync(sessionText, accountText, recolourTabs);
    if (!self || !list)
        co_return;
    // Documents that could not be loaded are not counted either (the list
    // says why); the header then names no number rather than an empty one.
    QString count;
    if (loaded) {
        // Not a co_await inside a conditional expression: GCC 12 may destroy its result twice.
        count = co_await list->CountDocumentsAsync(sessionText, accountText, recolourTabs);
        if (!self)
            co_return;
    }
    // The list answers the empty text when it could not count.
    bool whole = false;
    // " 12 " gives "Documents (12)" and an enabled button, "0" gives "Documents (0)" and a
    // disabled one. An empty text, "abc", "-3" or a number too large for an int gives the plain
    // caption, disabled.
    const int number = count.trimmed().toInt(&whole);
    whole = whole && number >= 0;
    DocumentsButton->setText(whole ? DocumentCountPrefix + QString::number(number) + DocumentCountSuffix
                                   : DocumentsCaption);
    // Enabled for documents to open.
    DocumentsButton->setEnabled(whole && number > 0);
    ui::ForceLayout(this);
}

// ---- Diagnostics -----------------------------------------------------------------------------

void DocumentPage::OnFooterTapped()
{
    RunWorkflow(showDiagnosticsAsync(), diagnosticsTitle);
}

QCoro::Task<void> DocumentPage::showDiagnosticsAsync()
{
    QPointer<DocumentPage> self = this;
    try {
        // The page is tested after the answer has arrived, since it may have been closed while the
        // question was open. Declining and a page that is gone both end here.
        if (!co_await DisplayAlert(diagnosticsTitle, diagnosticsQuestion, showLogsButton, cancelButton) || !self)
            co_return;

        // Declared outside the block so that it survives it. The block's end runs the guard, which
        // takes the overlay and the busy states away before the report dialog opens.
        QString logs;
        {
            SetIsBusy(true);
            // Busy states and the overlay go off on every way out of here.
            const auto ready = qScopeGuard([self] {
                // Only the page's own states depend on the page; the application's busy state goes
                // off even when the page is gone.
                if (self) {
                    self->BusyOverlay->hide();
                    self->SetIsBusy(false);
                }
                App::SetIsBusy(false);
            });
            co_await ui::MainThread::Delay(500);
            if (!self)
                co_return;
            BusyOverlay->show();
            // An exception from here still runs the guard on its way to the catch below, so a
            // failed read leaves no overlay behind.
            logs = readLogs();
        }

        // The title and message that the report offers are ignored in favour of the fixed title
        // and note. The log text goes into the request's last field, and an empty one is replaced
        // by a line saying so.
        const ErrorReport::Alert alert = [self](const QString&, const QString& text, const QString& accept,
                                                const QString& cancel) {
            return alertOn(self, ui::AlertRequest{logsTitle, logsNote, accept, cancel, text.isEmpty() ? noLogs : text});
        };
        co_await ErrorReport::ShowReportAsync(alert, logs, nullptr, std::nullopt, true);
    } catch (const std::exception& error) {
        AppLog::Failure(diagnosticsFailed, error);
    }
}

QString DocumentPage::readLogs()
{
    // The cast gives null when there is no logger as well as when it is of another type, so both
    // end in the same exception.
    auto* logger = dynamic_cast<AppLogger*>(App::Logger());
    if (!logger)
        throw Error(QStringLiteral("There are no log files to read."));
    const QString text = logger->ReadAllLogs();
    // Null means that reading failed, whereas an empty text is a valid result that the dialog
    // words as empty log files.
    if (text.isNull())
        throw Error(QStringLiteral("The log files could not be read."));
    return text;
}

// ---- Buttons ----------------------------------------------------------------------------------

void DocumentPage::OnNewRequestClicked()
{
    try {
        auto page = std::make_unique<SigningRequestFormPage>();
        // Noted before the move, which empties `page`. If setMainPage throws, the form is deleted
        // and this guarded pointer turns null by itself.
        LastRequestFormPage = page.get();
        setMainPage(std::move(page));
    } catch (const std::exception& error) {
        reportFailure(newRequestFailed, error);
    }
}

void DocumentPage::OnDocumentsClicked()
{
    try {
        // The list opens in the form this page has now: rows when it is laid out for landscape,
        // tiles otherwise.
        auto* list = new DocumentListPage(false, isLaidOutInRows());
        auto navigation = std::make_unique<ui::NavigationPage>(list);
        // Notes the list itself, not the navigation page around it, because later changes of
        // orientation are meant for the list.
        LastDocumentListPage = list;
        setMainPage(std::move(navigation));
    } catch (const std::exception& error) {
        reportFailure(documentsFailed, error);
    }
}

void DocumentPage::OnBackClicked()
{
    try {
        App::Navigator().ReturnToCaller();
    } catch (const std::exception& error) {
        reportFailure(backFailed, error);
    }
}

void DocumentPage::OnItemsClicked()
{
    try {
        setMainPage(std::make_unique<ui::NavigationPage>(new ItemsPage(new ItemsViewModel)));
    } catch (const std::exception& error) {
        reportFailure(itemsFailed, error);
    }
}

// Reads the header's actual direction rather than laidOutInRows, so there is an answer even before
// the first layout for a size. Throws when the header has no stack layout.
bool DocumentPage::isLaidOutInRows() const
{
    // Rows exactly when the page was last laid out for landscape.
    return stackOf(HeaderPanel)->Orientation() == Qt::Horizontal;
}

void DocumentPage::setMainPage(std::unique_ptr<ui::ContentPage> page)
{
    // Checked while `page` still owns the new page, so that without an application the exception
    // deletes it instead of leaking it.
    auto* application = ui::Application::Current();
    if (!application)
        throw Error(QStringLiteral("The application is not running."));
    // From here on the application holds the page; nothing in this class deletes it.
    application->SetMainPage(page.release());
}

void DocumentPage::reportFailure(const QString& text, const std::exception& error)
{
    // Logged first, so the failure is on record even if the page goes before the alert can be
    // shown.
    AppLog::Failure(text, error);
    QPointer<DocumentPage> self = this;
    // Holds a guarded pointer, not `this`: the report is not awaited, and by the time it asks for
    // its alert the page may be gone, in which case alertOn answers false.
    const ErrorReport::Alert alert = [self](const QString& title, const QString& message, const QString& accept,
                                            const QString& cancel) {
        return alertOn(self, ui::AlertRequest{title, message, accept, cancel, {}});
    };
    RunWorkflow(ErrorReport::ShowReportAsync(alert, text, &error, std::nullopt, false), text);
}

} // namespace penmark
