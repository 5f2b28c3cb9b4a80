/*
 * Runs the full-page list of entries: it loads them through the view model, shows them as rows or
 * tiles, sends the entry whose button is tapped and leads back out. The constructor builds the
 * widgets first, then the view model, and only then binds the two, since each step uses the one
 * before. SetLayout is the single place that decides which of the two lists or the failure label
 * is visible. Sending runs as a coroutine that can outlive the page, so it looks at a guarded
 * pointer before touching the page again.
 */
#include "app/pages/lists/DocumentListPage.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/ObservableCollectionSource.h"
#include "app/pages/lists/ListFailure.h"
#include "app/pages/requests/DocumentPage.h"
#include "app/shell/App.h"
#include "app/state/IAppNavigator.h"
#include "app/viewmodels/Connectivity.h"
#include "app/viewmodels/DocumentEntry.h"
#include "app/viewmodels/ViewModelB.h"
#include "platform/core/Error.h"
#include "platform/core/FireAndForget.h"
#include "platform/ui/Device.h"
#include "platform/ui/LayoutPass.h"
#include "platform/ui/ListView.h"
#include "platform/ui/NavigationPage.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

namespace penmark {

const QString DocumentListPage::SentMessage = QStringLiteral("Your request was sent.");
const QString DocumentListPage::FailedTitle = QStringLiteral("Not sent");
const QString DocumentListPage::FailedMessage = QStringLiteral("The request could not be sent. Please try again later.");
const QString DocumentListPage::NotSentText = QStringLiteral("The request could not be sent.");
const QString DocumentListPage::NotLoadedText = QStringLiteral("The documents could not be loaded.");
const QString DocumentListPage::SignedOutMessage =
    QStringLiteral("Nobody is signed in, so the request cannot be sent. Press Back, sign in on the start page, "
                   "then open the documents again.");

// A function and not a static copy: the caption is defined in another source file, and C++ does
// not fix the order in which statics of different files are initialised.
const QString& DocumentListPage::SentTitle()
{
    return DocumentPage::NewRequestCaption;
}

namespace {
const QString setUpFailed = QStringLiteral("The document list page could not load its entries:");
const QString returningText = QStringLiteral("Returning to the calling application from the document list.");
const QString returnFailed = QStringLiteral("The calling application could not be returned to; showing the root page:");
const QString backFailed = QStringLiteral("The document list page could not go back:");
const QString entryFailed = QStringLiteral("The entry could not be sent:");
const QString retryLater = QStringLiteral("Please try again later.");
} // namespace

DocumentListPage::DocumentListPage(bool openedFromOutside, bool rows, QWidget* parent)
    : ContentPage(parent)
    , OpenedFromOutside(openedFromOutside)
{
    ui::NavigationPage::SetHasNavigationBar(this, false);
    InitializeComponent();
    try {
        // Assigned before the entries load, so a throw from LoadEntries leaves ViewModel set but
        // the lists without a source. If the view model's constructor throws, the pointer stays
        // null, which is why the methods below test it.
        ViewModel = new ViewModelB(App::RestClient(), this);
        ViewModel->LoadEntries();
        FailureLabel->setText(ViewModel->LoadFailure().isEmpty()
                                  ? QString()
                                  : NotLoadedText + QStringLiteral("\n\n") + ViewModel->LoadFailure());
        // Both lists show the view model's entries.
        auto* entries = new ObservableCollectionSource<DocumentEntry>(ViewModel->Entries().get(), this);
        RowList->SetItemsSource(entries);
        TileList->SetItemsSource(entries);
        bindSelection();
        SetLayout(rows ? 1 : 0);
    } catch (const std::exception& error) {
        AppLog::Failure(setUpFailed, error);
    }
}

DocumentListPage::~DocumentListPage() = default;

int DocumentListPage::LayoutMode() const
{
    return ViewModel ? ViewModel->LayoutMode : 0;
}

void DocumentListPage::SetLayout(int mode)
{
    // Fixing the list heights and forcing a layout pass can resize the page, and OnSizeChanged
    // would then call back into this method. The guard clears the flag on every way out, including
    // the early return and an exception.
    IsLayoutUpdating = true;
    const auto done = qScopeGuard([this] { IsLayoutUpdating = false; });
    if (!ViewModel)
        return;
    ViewModel->LayoutMode = mode;
    const int count = ViewModel->Entries()->Count();
    // Entries that could not be loaded never pass for an empty list.
    const bool failed = !ViewModel->LoadFailure().isEmpty();
    FailureLabel->setVisible(failed);
    if (failed) {
        RowList->hide();
        TileList->hide();
    } else if (mode == 1) {
        TileList->hide();
        RowList->show();
        // Every row takes the height the list gives it; none or one still get a row and a margin.
        const int height = count > 1 ? int(count * RowHeight) : int(RowHeight) + 20;
        // Three entries give 3 * 95 = 285; one entry or none gives 95 + 20 = 115.
        RowList->setFixedHeight(height);
    } else {
        RowList->hide();
        TileList->show();
        TileList->SetRowHeight(int(TileSize));
        // Four entries give 4 * 250 = 1000, and none gives 0. The list gets its full height
        // because the page around it does the scrolling.
        TileList->setFixedHeight(int(count * TileSize));
    }
    ui::ForceLayout(this);
    Q_EMIT PropertyNotifier()->PropertyChanged(QStringLiteral("LayoutMode"));
}

void DocumentListPage::OnSizeChanged()
{
    // Until the page has been given a size, width() is only Qt's default and would overrule the
    // layout the constructor was asked for.
    if (IsLayoutUpdating || !ViewModel || !testAttribute(Qt::WA_Resized))
        return;
    if (width() > WideWidth && LayoutMode() != 1)
        SetLayout(1);
    if (width() < WideWidth && LayoutMode() != 0)
        SetLayout(0);
}

void DocumentListPage::OnItemTapped(QObject* sender)
{
    // A tap during a running send is dropped, not queued.
    if (!ViewModel || sending)
        return;
    std::shared_ptr<QObject> entry = ui::ListView::ItemOf(sender);
    StartTask(sendEntryAsync(std::move(entry)), entryFailed);
}

void DocumentListPage::setEntryButtonsEnabled(bool enabled)
{
    RowList->setEnabled(enabled);
    TileList->setEnabled(enabled);
}

// Sends one entry and reports the outcome. The record is taken by value, so the coroutine keeps it
// alive while the answer is awaited, even if the list lets go of it.
QCoro::Task<void> DocumentListPage::sendEntryAsync(std::shared_ptr<QObject> record)
{
    QPointer<DocumentListPage> self = this;
    sending = true;
    setEntryButtonsEnabled(false);
    // Runs on every exit, early returns and exceptions included. It captures the guarded pointer
    // instead of this, because the page may be closed before the send ends.
    const auto done = qScopeGuard([self] {
        if (!self)
            return;
        self->sending = false;
        self->setEntryButtonsEnabled(true);
    });
    try {
        // The cast gives null for a missing record as well as for one of another type, so both end
        // in the same error.
        auto* entry = dynamic_cast<DocumentEntry*>(record.get());
        if (!entry)
            throw Error(QStringLiteral("The button belongs to no entry."));
        if (App::SignInText().isEmpty()) {
            // The service takes entries of a signed-in person only: say so
            // rather than ask for a later try that would fail the same way.
            AppLog::Log(QStringLiteral("An entry without a session is not sent."));
            StartTask(DisplayAlert(FailedTitle, SignedOutMessage, App::AlertButtonText), FailedTitle);
            co_return;
        }
        ViewModelB* model = ViewModel;
        const bool sent = co_await model->SendEntryAsync(App::SignInText(), App::AccountText(), entry->Text1,
                                                         entry->Text2, entry->Text3, entry->Text4);
        if (!self)
            co_return;
        // Alerts are shown, not waited for.
        if (!sent)
            StartTask(DisplayAlert(FailedTitle, FailedMessage, App::AlertButtonText), FailedTitle);
        else if (ui::Device::RuntimePlatform() == Connectivity::EmulatorPlatformName)
            StartTask(DisplayAlert(SentTitle(), SentMessage, App::AlertButtonText), SentTitle());
    } catch (const std::exception& error) {
        AppLog::Failure(entryFailed, error);
        if (!self)
            co_return;
        // Why it was not sent; a proxy or an ended session leads on.
        const ListFailure failure = ListFailure::Of(error);
        // Leading on comes before the alert. A proxy failure gets no alert of its own, as the user
        // is taken to the proxy log-in page.
        failure.LeadOn();
        if (failure.FailureKind() != ListFailure::Kind::Proxy)
            StartTask(DisplayAlert(FailedTitle, failure.Text(NotSentText, retryLater), App::AlertButtonText),
                      FailedTitle);
    }
}

void DocumentListPage::OnBackButtonPressed()
{
    // The inner try turns a failed return into a switch to the root page. The outer one catches a
    // failure of ShowRootPage itself, on either path, because an exception must not escape from a
    // button handler into Qt's event loop.
    try {
        if (!OpenedFromOutside) {
            App::ShowRootPage(true);
            return;
        }
        AppLog::Log(returningText);
        try {
            App::Navigator().ReturnToCaller();
        } catch (const std::exception& error) {
            // The caller cannot be returned to: the root page rather than a dead end.
            AppLog::Failure(returnFailed, error);
            App::ShowRootPage(true);
        }
    } catch (const std::exception& error) {
        AppLog::Failure(backFailed, error);
    }
}

} // namespace penmark
