/*
 * Shows the documents of the service as tiles or rows, with tabs, search, paging, a portal link
 * and two actions for each document. Loading, tabs, search and paging share one path: beginCommand
 * locks the widgets, queryAsync has the view model fetch, the changed Items reset the item source
 * that both lists read, and SetLayout shows and sizes the right list. A failed query sets
 * loadFailed, which keeps both lists hidden until a later query succeeds. The coroutines can
 * outlive the view, so they hold a guarded pointer and test it before they touch the view after an
 * error.
 */
#include "app/pages/lists/DocumentListView.h"

#include "app/foundation/AppLog.h"
#include "app/models/DataRecord12.h"
#include "app/pages/Palette.h"
#include "app/pages/lists/DocumentExport.h"
#include "app/pages/lists/DocumentItemSource.h"
#include "app/pages/lists/ListFailure.h"
#include "app/services/QueryParameter.h"
#include "app/services/RestServiceClient.h"
#include "app/services/SharedServices.h"
#include "app/foundation/ServerConfiguration.h"
#include "app/state/AppState.h"
#include "app/state/IAppNavigator.h"
#include "app/viewmodels/CommandSend.h"
#include "app/viewmodels/DocumentListViewModel.h"
#include "deployment/CommandQueryTexts.h"
#include "deployment/CommandTexts.h"
#include "deployment/ListTexts.h"
#include "platform/core/Error.h"
#include "platform/core/FireAndForget.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StackLayout.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace penmark {

namespace query = deployment::query;

// The index is the tab number that OnFilterTabClicked, filterTabAsync and searchAsync work with,
// so the order must not change on its own. filterTabAsync also treats index 2 as a special case.
const DocumentListView::Tab DocumentListView::Tabs[3] = {
    {query::FirstTabKey, QStringLiteral("Open"), QStringLiteral("Waiting for signatures")},
    {query::SecondTabKey, QStringLiteral("Completed"), QStringLiteral("Completed documents")},
    {query::ThirdTabKey, QStringLiteral("All"), QStringLiteral("All documents")},
};
const QString DocumentListView::EmptyText = QStringLiteral("There are no documents to show.");
const QString DocumentListView::LoadFailedText = QStringLiteral("The documents could not be loaded.");
const QString DocumentListView::RetryAdvice = QStringLiteral("Choose a tab to try again.");
const QString DocumentListView::ItemActionFailedTitle = QStringLiteral("The document could not be opened");
const QString DocumentListView::ExportFailedTitle = QStringLiteral("The document could not be exported");

namespace {

const QString searchFailed = QStringLiteral("The document search failed:");
const QString pageFailed = QStringLiteral("The next page of documents could not be shown:");
const QString loadFailedLog = QStringLiteral("The documents could not be loaded:");
const QString tabFailed = QStringLiteral("The documents of the tab could not be shown:");
const QString countFailed = QStringLiteral("The documents could not be counted:");
const QString portalFailed = QStringLiteral("The portal could not be opened:");
const QString noRequest = QStringLiteral("The service sent no request for this document.");
const QString notOpened = QStringLiteral("The document was saved as %1 but could not be opened.");

// Builds the one filter that the tab, search and paging queries share, so all three name a tab to
// the service in the same way.
QueryParameter tabFilter(const QString& key)
{
    QueryParameter parameter;
    parameter.SetName(query::TabFilterName);
    parameter.SetValue(key);
    parameter.SetQualifier(query::TabFilterQualifier);
    return parameter;
}

// A sender outside the lists and a record of another type both give a null cast and end in the
// error, so callers need no null check. They should read what they need at once and not keep the
// pointer, because the item source drops its records on every refresh.
const DocumentItem* itemOf(QObject* sender)
{
    auto* item = dynamic_cast<const DocumentItem*>(ui::ListView::ItemOf(sender).get());
    if (!item)
        throw Error(QStringLiteral("The button belongs to no document."));
    return item;
}

} // namespace

// FilterKey starts with the first tab, so paging has a valid filter before a tab is chosen. The
// widgets are built first because the lists need them to take their source. A failure is only
// logged and can leave ViewModel null, hence the checks in the methods below.
DocumentListView::DocumentListView(QWidget* parent)
    : QWidget(parent)
    , FilterKey(Tabs[0].Key)
{
    try {
        InitializeComponent();
        ViewModel = new DocumentListViewModel(SharedServices::RestClient(), this);
        source = new DocumentItemSource(this);
        TileList->SetItemsSource(source);
        RowList->SetItemsSource(source);
        // Both lists show the view model's current collection of documents.
        connect(ViewModel, &NotifyPropertyChanged::PropertyChanged, this, [this](const QString& name) {
            if (name == QLatin1String("Items"))
                source->Reset(ViewModel->Items());
        });
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("The document list could not be set up:"), error);
    }
}

DocumentListView::~DocumentListView() = default;

int DocumentListView::LayoutMode() const
{
    return ViewModel ? ViewModel->LayoutMode : 0;
}

void DocumentListView::SetLayout(int mode)
{
    if (!ViewModel)
        return;
    // Stored before the early return, so a mode chosen before the first query is used once
    // documents arrive. A failed first query gets past that return, as the lists must then be
    // hidden.
    ViewModel->LayoutMode = mode;
    // Before the first query there is nothing to show.
    if (!ViewModel->Items() && !loadFailed)
        return;
    const bool rows = mode == 1;
    // Documents that could not be loaded never pass for a list.
    TileList->setVisible(!rows && !loadFailed);
    RowList->setVisible(rows && !loadFailed);
    ColumnHeader->setVisible(rows && !loadFailed);
    ui::StackLayout::Of(TabBar)->SetOrientation(rows ? Qt::Horizontal : Qt::Vertical);
    sizeLists();
    // The heights of the lists have changed, so the layout around this view is asked to read its
    // size again.
    updateGeometry();
}

// Gives the list in use the height of all its documents and collapses the other to 0, so the
// unused one takes no room. With 3 documents, row mode gives 3 * RowHeight and tile mode 3 *
// TileSize; with 1, row mode gives RowHeight + 20.
void DocumentListView::sizeLists()
{
    const int count = ViewModel && ViewModel->Items() ? ViewModel->Items()->Count() : 0;
    if (LayoutMode() == 1) {
        // Every row takes RowHeight; one row or none still get room for a row and a margin.
        const int height = count > 1 ? int(count * RowHeight) : int(RowHeight) + 20;
        RowList->setFixedHeight(height);
        TileList->setFixedHeight(0);
    } else {
        TileList->SetRowHeight(int(TileSize));
        TileList->setFixedHeight(int(count * TileSize));
        RowList->setFixedHeight(0);
    }
}

// ---- Commands ------------------------------------------------------------------------------

bool DocumentListView::beginCommand()
{
    // A second command is refused, not queued. A caller that gets false must leave without calling
    // endCommand, which would unlock the widgets while the first command is still running.
    if (commandRunning)
        return false;
    setCommandWidgetsEnabled(false);
    return true;
}

void DocumentListView::endCommand()
{
    setCommandWidgetsEnabled(true);
}

void DocumentListView::setCommandWidgetsEnabled(bool enabled)
{
    // The flag and the widgets change together here. Disabled widgets stop the user's clicks, and
    // the flag stops calls from code, such as LoadDocumentsAsync.
    commandRunning = !enabled;
    for (QWidget* widget : {static_cast<QWidget*>(FirstTabButton), static_cast<QWidget*>(SecondTabButton),
                            static_cast<QWidget*>(ThirdTabButton), static_cast<QWidget*>(SearchButton),
                            static_cast<QWidget*>(PreviousPageButton), static_cast<QWidget*>(NextPageButton),
                            static_cast<QWidget*>(TileList), static_cast<QWidget*>(RowList)})
        widget->setEnabled(enabled);
}

void DocumentListView::report(const QString& text, const std::exception& error, bool show)
{
    AppLog::Failure(text, error);
    if (!show)
        return;
    // The error is valid only while the caller's catch block runs, so the alert, which nobody
    // waits for, gets a text of its own.
    const QString message = ErrorText(error);
    StartTask(AppState::Navigator().ShowAlertAsync(text, message), text);
}

// Common step of the list queries. The texts and filters are taken by value because the coroutine
// goes on after its caller's arguments may be gone.
QCoro::Task<void> DocumentListView::queryAsync(QString sessionText, QString accountText,
                                               std::optional<QList<QueryParameter>> filters, QString searchText,
                                               QString pageText)
{
    QPointer<DocumentListView> self = this;
    DocumentListViewModel* model = ViewModel;
    co_await model->QueryDocumentsAsync(sessionText, accountText, filters, searchText, pageText);
    // Throwing, instead of returning, makes the calling coroutine skip the lines that would touch
    // widgets of a destroyed view. Its catch block then finds the guarded pointer null and stops.
    if (!self)
        throw Error(QStringLiteral("The document list is gone."));
}

void DocumentListView::showEmptyLabel(bool empty)
{
    EmptyLabel->setVisible(empty);
}

// Must come before SetLayout, which keeps both lists hidden as long as loadFailed is true.
void DocumentListView::clearFailure()
{
    loadFailed = false;
    FailureLabel->hide();
    FailureLabel->clear();
}

void DocumentListView::showFailure(const QString& logText, const std::exception& error)
{
    AppLog::Failure(logText, error);
    const ListFailure failure = ListFailure::Of(error);
    // Set before SetLayout is called below, which reads it to hide the lists and the column
    // header. An earlier "no documents" label is hidden too, since a failed load says nothing
    // about how many there are.
    loadFailed = true;
    FailureLabel->setText(failure.Text(LoadFailedText, RetryAdvice));
    EmptyLabel->hide();
    FailureLabel->show();
    SetLayout(LayoutMode());
    // Last, because leading on may replace this view with another page.
    leadOn(failure);
}

// Also used by CountDocumentsAsync, which leaves FailureLabel alone. Kinds other than an ended
// session get no alert here: after a failed query the label already explains them, and after a
// failed count they are only logged.
void DocumentListView::leadOn(const ListFailure& failure)
{
    failure.LeadOn();
    // The sign-in takes the list's place: an alert says why.
    if (failure.FailureKind() == ListFailure::Kind::Session)
        StartTask(AppState::Navigator().ShowAlertAsync(LoadFailedText, failure.Text(QString())), LoadFailedText);
}

// ---- Load and count ------------------------------------------------------------------------

QCoro::Task<bool> DocumentListView::LoadDocumentsAsync(QString sessionText, QString accountText, bool recolourTabs)
{
    // beginCommand is tested last in this chain, so a missing view model does not leave the
    // widgets locked. A refused load answers with the state the list is in now.
    if (!ViewModel || !beginCommand())
        co_return !loadFailed;
    QPointer<DocumentListView> self = this;
    // Made only after beginCommand has succeeded. It is given the guarded pointer because the view
    // may be destroyed before the coroutine ends.
    const CommandEnd done(self);
    try {
        // The colours carry meaning: searchAsync takes the tab whose button has HighlightColor as
        // the selected one, so only one button should have it.
        if (recolourTabs) {
            setTabColor(FirstTabButton, Palette::HighlightColor);
            setTabColor(ThirdTabButton, Palette::NormalColor);
            setTabColor(SecondTabButton, Palette::NormalColor);
        }
        // No tab filter is passed here, unlike in the tab, search and paging queries, but text in
        // the search field still counts.
        co_await queryAsync(sessionText, accountText, std::nullopt, SearchEntry->text(), QString());
        clearFailure();
        showEmptyLabel(source->Count() == 0);
        SetLayout(LayoutMode());
    } catch (const std::exception& error) {
        if (!self)
            co_return false;
        showFailure(loadFailedLog, error);
    }
    // The view still exists at this point: queryAsync throws when it is gone, and the catch block
    // has then already returned.
    co_return !loadFailed;
}

// Does not take the command lock, so it can run beside a query and leaves the widgets enabled. A
// missing view model, an answer without a count and a failure all give an empty text, which the
// caller cannot tell apart. The last parameter is not used.
QCoro::Task<QString> DocumentListView::CountDocumentsAsync(QString sessionText, QString accountText, bool)
{
    if (!ViewModel)
        co_return QStringLiteral("");
    QPointer<DocumentListView> self = this;
    try {
        const std::optional<QString> count = co_await ViewModel->SendTokenCommandAsync(sessionText, accountText);
        co_return count.value_or(QStringLiteral(""));
    } catch (const std::exception& error) {
        AppLog::Failure(countFailed, error);
        // The documents stay as they are; a proxy or an ended session leads on.
        if (self)
            leadOn(ListFailure::Of(error));
    }
    co_return QStringLiteral("");
}

// ---- Tabs, search and paging ---------------------------------------------------------------

void DocumentListView::OnFilterTabClicked(int tab)
{
    StartTask(filterTabAsync(tab), tabFailed);
}

QCoro::Task<void> DocumentListView::filterTabAsync(int tab)
{
    // The range check protects the accesses to Tabs below. It stands before beginCommand so that a
    // bad index returns without locking anything.
    if (!ViewModel || tab < 0 || tab > 2 || !beginCommand())
        co_return;
    QPointer<DocumentListView> self = this;
    const CommandEnd done(self);
    try {
        // Cleared before the query, which passes the field's text on: a tab starts without the
        // previous search.
        SearchEntry->clear();
        TitleLabel->setText(Tabs[tab].Title);
        FilterKey = Tabs[tab].Key;
        // The third tab sends the page label's text, the others the page number.
        const QString pageText = tab == 2 ? PageLabel->text() : QString::number(PageNumber);
        const QList<QueryParameter> filters{tabFilter(FilterKey)};
        co_await queryAsync(AppState::SignInText(), AppState::AccountText(), filters, SearchEntry->text(), pageText);
        clearFailure();
        showEmptyLabel(source->Count() == 0);
        SetLayout(LayoutMode());
        // The highlight moves only after the documents of the tab have arrived.
        highlightTab(tab);
    } catch (const std::exception& error) {
        if (self)
            showFailure(tabFailed, error);
    }
}

void DocumentListView::OnSearchClicked()
{
    StartTask(searchAsync(), searchFailed);
}

QCoro::Task<void> DocumentListView::searchAsync()
{
    // An empty search field does nothing; choosing a tab is the way back to the unsearched list.
    if (!ViewModel || SearchEntry->text().isEmpty() || !beginCommand())
        co_return;
    QPointer<DocumentListView> self = this;
    const CommandEnd done(self);
    try {
        // The selected tab is the highlighted one.
        QList<QueryParameter> filters;
        // If tab 1 is highlighted, the list gets the one filter made from Tabs[1].Key, and
        // FilterKey keeps that key for paging. If none is highlighted, the query goes out with an
        // empty filter list and FilterKey stays as it was.
        for (int tab : {2, 0, 1}) {
            if (TabColor(tabButton(tab)) == Palette::HighlightColor) {
                FilterKey = Tabs[tab].Key;
                filters.append(tabFilter(FilterKey));
            }
        }
        co_await queryAsync(AppState::SignInText(), AppState::AccountText(), filters, SearchEntry->text(),
                            PageSizeEntry->text());
        clearFailure();
        // A search that finds nothing says so.
        showEmptyLabel(source->Count() == 0);
        SetLayout(LayoutMode());
    } catch (const std::exception& error) {
        if (self)
            showFailure(searchFailed, error);
    }
}

void DocumentListView::OnNextPageClicked()
{
    StartTask(pageAsync(1), pageFailed);
}

void DocumentListView::OnPreviousPageClicked()
{
    StartTask(pageAsync(-1), pageFailed);
}

QCoro::Task<void> DocumentListView::pageAsync(int step)
{
    // Pages count from 1: on page 2 a step back leads to page 1, and on page 1 it is ignored
    // before any widget is locked.
    if (step < 0 && PageNumber < 2)
        co_return;
    if (!beginCommand())
        co_return;
    QPointer<DocumentListView> self = this;
    const CommandEnd done(self);
    try {
        // Moved before the query, because the new number is what the query sends: a step of 1 from
        // page 4 asks for page 5.
        PageNumber += step;
        PageLabel->setText(QString::number(PageNumber));
        if (!ViewModel)
            throw Error(QStringLiteral("The document list has no view model."));
        // The filter comes from the last tab or search and the search text is sent again, so
        // paging stays within the same result.
        const QList<QueryParameter> filters{tabFilter(FilterKey)};
        co_await queryAsync(AppState::SignInText(), AppState::AccountText(), filters, SearchEntry->text(),
                            QString::number(PageNumber));
        clearFailure();
        SetLayout(LayoutMode());
    } catch (const std::exception& error) {
        if (self)
            showFailure(pageFailed, error);
    }
}

// ---- Portal --------------------------------------------------------------------------------

void DocumentListView::OpenInBrowser()
{
    if (!ViewModel)
        return;
    try {
        QString base = SharedServices::RestClient() ? SharedServices::RestClient()->BaseAddress() : QString();
        const std::shared_ptr<ServerConfiguration> configuration = AppState::ServerConfiguration();
        if (configuration && !configuration->IsEmpty()) {
            // The portal option of the first configuration entry wins over the client's base
            // address. IsEmpty is tested first because At(0) needs an entry.
            if (const std::optional<QString> portal = configuration->At(0).FindOption(deployment::portal::AddressOption))
                base = *portal;
        }
        // Resolving a relative path replaces everything after the last slash of the base. A base
        // path "/app" with "list" would become "/list"; with the slash added it becomes
        // "/app/list".
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        // The session stays out of the address: it would land in the browser's history.
        const QUrl address = QUrl(base).resolved(QUrl(deployment::portal::DocumentsPath));
        // Checked after resolving, so it covers the address that is really opened. With no base at
        // all only "/" is left, which has no scheme or host and is refused here. QUrl stores the
        // scheme in lower case, so a configured "HTTPS" passes.
        if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty())
            throw Error(QStringLiteral("The portal address is not an https address."));
        if (!QDesktopServices::openUrl(address))
            throw Error(QStringLiteral("No browser took the portal address."));
    } catch (const std::exception& error) {
        AppLog::Failure(portalFailed, error);
    }
}

// ---- Cell buttons --------------------------------------------------------------------------

void DocumentListView::OnItemActionClicked(QObject* sender)
{
    try {
        if (!ViewModel)
            return;
        // The id is read here, before the task starts, so the command does not depend on the
        // record surviving a refresh. The surrounding try catches itemOf's error; itemActionAsync
        // reports its own.
        StartTask(itemActionAsync(itemOf(sender)->ItemId()), ItemActionFailedTitle);
    } catch (const std::exception& error) {
        report(ItemActionFailedTitle, error, true);
    }
}

QCoro::Task<void> DocumentListView::itemActionAsync(qint32 itemId)
{
    if (!beginCommand())
        co_return;
    QPointer<DocumentListView> self = this;
    const CommandEnd done(self);
    try {
        const std::optional<QString> requestText =
            co_await ViewModel->SendTextCommandAsync(AppState::SignInText(), AppState::AccountText(), QString::number(itemId));
        // A missing text and an empty one are treated alike: there is nothing to open.
        if (!requestText || requestText->isEmpty())
            throw Error(noRequest);
        // Uses nothing of the view, so the request is opened even if the list was closed while the
        // answer was awaited.
        AppState::Navigator().OpenRequestText(*requestText);
    } catch (const std::exception& error) {
        if (self)
            report(ItemActionFailedTitle, error, true);
    }
}

void DocumentListView::OnExportClicked(QObject* sender)
{
    try {
        const DocumentItem* item = itemOf(sender);
        // Both values are handed over by value, so the export no longer needs the record or its
        // cell.
        StartTask(exportAsync(item->DocumentId(), item->FileName()), ExportFailedTitle);
    } catch (const std::exception& error) {
        report(ExportFailedTitle, error, true);
    }
}

QCoro::Task<void> DocumentListView::exportAsync(qint32 documentId, QString fileName)
{
    if (!beginCommand())
        co_return;
    QPointer<DocumentListView> self = this;
    const CommandEnd done(self);
    try {
        RestServiceClient* client = SharedServices::RestClient();
        if (!client)
            throw Error(QStringLiteral("There is no command client to export with."));
        // The command carries the document's id as decimal text, for example "42" for 42.
        const CommandRecord command =
            CommandSend::WithText(deployment::command::ExportDocument, QString::number(documentId));
        const CommandResult result = co_await client->SendCommandAsync(AppState::SignInText(), command);
        const std::optional<DataRecord12> exported = result.As<DataRecord12>();
        if (!exported)
            throw Error(QStringLiteral("The service sent no document."));
        // Saved completely first; only a saved file is opened.
        const QString path = DocumentExport::Save(fileName, exported->Text1());
        // fromLocalFile keeps characters such as "#" or "%" in the path from being read as URL
        // syntax. If no program opens the file, it stays saved and the error text names its path.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            throw Error(notOpened.arg(path));
    } catch (const std::exception& error) {
        if (self)
            report(ExportFailedTitle, error, true);
    }
}

} // namespace penmark
