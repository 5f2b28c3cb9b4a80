/*
 * Turns the stored signing requests into the list the page shows, and updates or deletes them on
 * demand. While m_items is null, loadItems calls loadFirst, which reads the database and has
 * BuildItem make an item of each queued record; once the list exists, loadItems changes it in
 * place and asks the page to rebind. A DatabaseUnavailable drops the list, so the next load reads
 * again. A request's deletion text leads from loadFirst through askToDelete and the user's answer
 * to deleteByRequest, which needs a page set before the first load.
 */
#include "app/viewmodels/ItemsViewModel.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/IFileService.h"
#include "app/foundation/LocalDatabase.h"
#include "app/foundation/StatusText.h"
#include "app/state/AppState.h"
#include "app/viewmodels/Connectivity.h"
#include "app/viewmodels/ItemsRunServices.h"
#include "app/viewmodels/StoredRequestData.h"
#include "deployment/ItemsRunTexts.h"
#include "deployment/RequestEndpointTexts.h"
#include "platform/core/Error.h"
#include "platform/core/FireAndForget.h"
#include "platform/soap/DataContractJson.h"
#include "platform/ui/Application.h"
#include "platform/ui/Command.h"
#include "platform/ui/DependencyService.h"
#include "service_client/contracts/Service1Record17.h"
#include "service_client/contracts/Service1Record20.h"

namespace penmark {

namespace items = deployment::items;
namespace endpoint = deployment::endpoint;

namespace {

const QString LoadFailedTitle = QStringLiteral("The stored requests could not be listed");
const QString DeleteTitle = QStringLiteral("Delete stored requests");
const QString DeleteQuestion =
    QStringLiteral("The request asks to delete %1 stored signing requests that have not been sent. Delete them?");
const QString DeleteAccept = QStringLiteral("Delete");
const QString DeleteCancel = QStringLiteral("Keep");
// %1 takes RetryHint or ReopenHint, as showUnreadable chooses.
const QString BusyFailure = QStringLiteral("The stored signing requests cannot be read now: another program is using "
                                           "their file. They stay stored; %1");
const QString RetryHint = QStringLiteral("press \"Send all\" to try again.");
const QString ReopenHint = QStringLiteral("they are listed when this page is opened again once the file is free.");
const QString ClosedFailure = QStringLiteral("The stored signing requests cannot be read: their file could not be "
                                             "opened. The log says why.");

std::shared_ptr<IFileService> lookUpFileService()
{
    return ui::DependencyService::Get<IFileService>();
}

// Covers failed (-1) and pending (0) items. One in progress (1) is passed over even when the
// request names it or asks for all.
bool isDeletable(const ItemRecord& item)
{
    return item.Status() == -1 || item.Status() == 0;
}

} // namespace

// ---- Construction ------------------------------------------------------------------

ItemsViewModel::ItemsViewModel(QObject* parent)
    : DataAccessViewModel(parent)
{
    setUp();
    // No page is set during construction, so a failure here is logged or kept in ReadFailure but
    // raises no alert. Without a definition, no deletion is asked for either.
    LoadItems();
}

ItemsViewModel::ItemsViewModel(const RequestDefinition& definition, QObject* parent)
    : DataAccessViewModel(parent)
    , m_currentDefinition(definition)
{
    setUp();
    try {
        // This only makes the command; neither a load nor a run starts here. If the check throws,
        // LoadCommand stays null until ActionCommand is called.
        if (Connectivity::IsOnline())
            ActionCommand();
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("The items list could not check the network."), error);
    }
}

ItemsViewModel::~ItemsViewModel() = default;

void ItemsViewModel::setUp()
{
    m_textA = QStringLiteral("");
    m_textB = QStringLiteral("");
    m_services = ItemsRunServices::Shared();
    // The list works without a file service: m_fileService then stays null and deleteByRequest
    // looks it up again.
    try {
        m_fileService = lookUpFileService();
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("The items list found no file service."), error);
    }
}

// ---- Properties --------------------------------------------------------------------

IItemsPage* ItemsViewModel::Page() const
{
    // A page that is a QObject is forgotten once it is destroyed.
    if (m_page && m_pageObject.isNull() && dynamic_cast<QObject*>(m_page))
        return nullptr;
    return m_page;
}

void ItemsViewModel::SetPage(IItemsPage* page)
{
    m_page = page;
    // Stays null for a page that is not a QObject. Nothing reports the end of such a page, so it
    // has to call SetPage(nullptr) before it goes away.
    m_pageObject = dynamic_cast<QObject*>(page);
}

void ItemsViewModel::SetIsMessageVisible(bool visible)
{
    m_isMessageVisible = visible;
    OnPropertyChanged(QStringLiteral("IsMessageVisible"));
}

void ItemsViewModel::SetIsListVisible(bool visible)
{
    m_isListVisible = visible;
    OnPropertyChanged(QStringLiteral("IsListVisible"));
}

void ItemsViewModel::SetItems(std::shared_ptr<ItemList> items)
{
    m_items = std::move(items);
    OnPropertyChanged(QStringLiteral("Items"));
}

void ItemsViewModel::SetTextA(const QString& text)
{
    SetProperty(m_textA, text, QStringLiteral("TextA"));
}

void ItemsViewModel::SetTextB(const QString& text)
{
    SetProperty(m_textB, text, QStringLiteral("TextB"));
}

void ItemsViewModel::SetFactor(float factor)
{
    SetProperty(m_factor, factor, QStringLiteral("Factor"));
}

void ItemsViewModel::SetFlag3(bool flag)
{
    SetProperty(m_flag3, flag, QStringLiteral("Flag3"));
}

void ItemsViewModel::SetSelectedEntry(const QVariant& entry)
{
    SetProperty(m_selectedEntry, entry, QStringLiteral("SelectedEntry"));
}

void ItemsViewModel::SetIsListEnabled(bool enabled)
{
    SetProperty(m_isListEnabled, enabled, QStringLiteral("IsListEnabled"));
}

void ItemsViewModel::setReadFailure(const QString& text, bool busy)
{
    // One notification stands for both values, so a change of either must get past this check.
    if (m_readFailure == text && m_readIsBusy == busy)
        return;
    m_readFailure = text;
    m_readIsBusy = busy;
    OnPropertyChanged(QStringLiteral("ReadFailure"));
}

ui::Command* ItemsViewModel::ActionCommand()
{
    // The command gets the view model as its parent, which is why m_loadCommand is a plain pointer
    // and the captured `this` needs no guard.
    if (!m_loadCommand)
        m_loadCommand = new ui::Command([this] { RestartProcessing(); }, this);
    return m_loadCommand;
}

void ItemsViewModel::SetRunServices(std::shared_ptr<ItemsRunServices> services)
{
    m_services = services ? std::move(services) : ItemsRunServices::Shared();
}

// ---- Connectivity ------------------------------------------------------------------

void ItemsViewModel::CheckConnectivity()
{
    try {
        auto* application = ui::Application::Current();
        if (application && Connectivity::IsOnline())
            StartTask(application->SavePropertiesAsync(), QStringLiteral("Saving the application properties"));
    } catch (const std::exception&) {
        // Nothing depends on it.
    }
}

// ---- The list ----------------------------------------------------------------------

void ItemsViewModel::LoadItems()
{
    loadItems(nullptr, QString(), -1);
}

void ItemsViewModel::LoadItems(const QString& id, const QString& text, int status)
{
    ItemMatch match;
    // Only a null id means "no item to update"; the match then stays empty and loadItems skips the
    // search. The id is captured by value.
    if (!id.isNull())
        match = [id](const ItemRecord& item) { return item.Id() == id; };
    loadItems(match, text, status);
}

void ItemsViewModel::loadItems(const ItemMatch& match, const QString& text, int status)
{
    AppState::SetIsBusy(true);
    try {
        // A null list means "not read yet" or "could not be read". An empty list is a valid result
        // and is not read again here.
        if (!m_items)
            loadFirst();
        if (match && !m_items->isEmpty()) {
            const auto found = std::find_if(m_items->begin(), m_items->end(),
                                            [&match](const std::shared_ptr<ItemRecord>& item) { return match(*item); });
            if (found != m_items->end()) {
                const std::shared_ptr<ItemRecord> item = *found;
                item->SetStatus(status);
                item->SetStatusText(text);
                item->SetIsRetryable(isRetryable(status));
                // The erase comes last because it invalidates `found`. With three items and status
                // 2, for example, the matching item is updated, then removed, and the page is
                // rebound to the remaining two.
                if (status == -2 || status == 2)
                    m_items->erase(found);
                rebind();
            }
        }
        // Runs after the erase, so that taking out the last item switches the page from the list
        // to the message.
        showListState();
    } catch (const DatabaseUnavailable& error) {
        showUnreadable(error);
    } catch (const std::exception& error) {
        AppLog::Failure(LoadFailedTitle, error);
        showFailure(LoadFailedTitle, error);
    }
    // Reached after failures too, since both handlers above end normally; an early return inside
    // the try would leave the application marked busy.
    AppState::SetIsBusy(false);
}

void ItemsViewModel::loadFirst()
{
    AppLog::Log(QStringLiteral("Listing the stored signing requests."));
    const QString deletionList = m_currentDefinition ? m_currentDefinition->Text16() : QString();
    // Purging comes before ReadAll so that removed records do not show up in the list. It happens
    // only when everything is to be deleted, and a failure does not stop the listing.
    if (deletionList == items::AllItems) {
        try {
            StoredRequestData::Database().PurgeRecords();
        } catch (const std::exception& error) {
            AppLog::Failure(QStringLiteral("The stored requests without a key could not be removed."), error);
        }
    }
    auto list = std::make_shared<ItemList>();
    for (const StoredRequest& record : StoredRequestData::Database().ReadAll()) {
        if (record.SecondFlag())
            list->append(BuildItem(record));
    }
    // Reached only when ReadAll has not thrown, so an earlier failure text stays until a read
    // succeeds.
    setReadFailure(QString(), false);
    SetItems(list);
    AppLog::Log(QStringLiteral("Listed %1 stored signing requests.").arg(list->size()));
    // Has to follow SetItems, because the candidates are picked from m_items.
    if (!deletionList.isEmpty())
        askToDelete(deletionList);
}

// The stored requests stay where they are; the list is shown no longer (it
// may be out of date) and is read anew by the next load.
void ItemsViewModel::showUnreadable(const DatabaseUnavailable& error)
{
    AppLog::Failure(QStringLiteral("The stored signing requests cannot be read now."), error);
    // A failed network check counts as offline, so an exception from it cannot escape this
    // handler.
    const bool online = [] {
        try {
            return Connectivity::IsOnline();
        } catch (const std::exception&) {
            return false;
        }
    }();
    // Busy and online gives the hint to press "Send all"; busy and offline gives the hint to
    // reopen the page. A file that could not be opened gets ClosedFailure, which has no
    // placeholder.
    setReadFailure(error.Busy() ? BusyFailure.arg(online ? RetryHint : ReopenHint) : ClosedFailure, error.Busy());
    // Null, not an empty list: this is what makes the next loadItems call loadFirst.
    if (m_items)
        SetItems(nullptr);
    SetIsListVisible(false);
    SetIsMessageVisible(true);
}

void ItemsViewModel::showListState()
{
    // Needs a non-null m_items, so it may run only after a successful load.
    const bool empty = m_items->isEmpty();
    SetIsMessageVisible(empty);
    SetIsListVisible(!empty);
    AppLog::Log(empty ? QStringLiteral("There are no stored signing requests.")
                      : QStringLiteral("The stored signing requests are shown."));
}

void ItemsViewModel::rebind()
{
    if (IItemsPage* page = Page()) {
        // The list was changed in place and its pointer is still the same. Passing null first
        // makes the second call a real change for the page.
        page->RebindItems(nullptr);
        page->RebindItems(m_items);
    }
}

bool ItemsViewModel::isRetryable(int status) const
{
    // Both conditions count: a failed item is not retryable without a definition, or when its
    // Text12 differs from RetryableText.
    return status == -1 && m_currentDefinition && m_currentDefinition->Text12() == items::RetryableText;
}

void ItemsViewModel::showFailure(const QString& title, const std::exception& error)
{
    IItemsPage* page = Page();
    if (!page)
        return;
    // The alert is not awaited. ErrorText is evaluated before the call, so the task does not
    // depend on `error`, which lives only as long as the caller's handler.
    StartTask(page->DisplayAlertAsync(title, ErrorText(error), QStringLiteral("OK")), title);
}

// Gathers every finding instead of stopping at the first, and returns an item even for a damaged
// record, so that the user can still see and delete it. `status` is a working copy that a finding
// can only turn to -1.
std::shared_ptr<ItemRecord> ItemsViewModel::BuildItem(const StoredRequest& record)
{
    auto item = std::make_shared<ItemRecord>(this);
    item->SetKey(record.Key());
    int status = record.Status();
    const auto invalid = [&status, &record](const QString& finding) {
        AppLog::Log(QStringLiteral("A stored signing request is incomplete: %1").arg(finding));
        status = -1;
    };

    std::shared_ptr<Service1Record17> job;
    try {
        job = StoredRequestData::ReadJob(record);
        // Called only to find out whether it throws; the result is dropped. If it does throw,
        // `job` is already set, so the caption and file name are still shown.
        StoredRequestData::ReadHolder(record);
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("A stored signing request cannot be read."), error);
        status = -1;
    }
    if (record.Key().isEmpty())
        invalid(QStringLiteral("it has no key."));
    const std::shared_ptr<Service1Record03> document = job ? job->Document() : nullptr;
    if (!document || document->Value024().isEmpty())
        invalid(QStringLiteral("its job has no document caption."));

    QStringList entryTexts;
    // An absent list and an empty one are treated alike: both make the item failed.
    const QStringList entries = record.Entries().value_or(QStringList());
    if (entries.isEmpty())
        invalid(QStringLiteral("it has no prepared documents."));
    for (const QString& entryText : entries) {
        QString text;
        try {
            const auto entry = soap::DataContractJson::FromJsonText<Service1Record20>(entryText.toUtf8());
            if (entry)
                text = entry->Value175();
        } catch (const std::exception& error) {
            AppLog::Failure(QStringLiteral("A prepared document cannot be read."), error);
        }
        if (text.isEmpty())
            invalid(QStringLiteral("a prepared document has no item identifier."));
        if (record.Label().isEmpty())
            invalid(QStringLiteral("it has no label."));
        // Appended even when empty, to keep one sub-item per entry. Of three entries with the
        // second unreadable, three sub-items result, the second without text, and the status is
        // -1.
        entryTexts.append(text);
    }

    try {
        // If this throws, Id stays null. The item can still be deleted by its Key, but a deletion
        // list cannot name it.
        item->SetId(StoredRequestData::Open(record.Key()));
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("The identifier of a stored signing request cannot be read."), error);
        status = -1;
    }
    // Must follow the last check that can change `status`, and SetId, since the text is worked out
    // from both.
    const QString statusText = StatusText::DescribeStatus(status, m_messages, item->Id());
    item->SetStatus(status);
    item->SetStatusText(statusText);
    item->SetIsRetryable(isRetryable(status));
    item->SetCaption(document ? document->Value024() : QStringLiteral(""));
    item->SetDetail(document ? document->FileName() : QString());
    QList<ItemSubRecord> subItems;
    subItems.reserve(entryTexts.size());
    // Sub-items hold their own copies of the label and status text; a later SetStatusText on the
    // item does not reach them.
    for (const QString& text : entryTexts)
        subItems.append(ItemSubRecord(this, text, record.Label(), statusText));
    item->SetSubItems(std::move(subItems));
    return item;
}

// ---- Deletion by request -------------------------------------------------------------

void ItemsViewModel::askToDelete(const QString& deletionList)
{
    const bool all = deletionList == items::AllItems;
    // With the text "a;b", only deletable items whose Id is exactly "a" or "b" become candidates.
    // An item without an Id is reached only by the request for all.
    const QStringList named = deletionList.split(items::DeletionSeparator);
    ItemList candidates;
    for (const std::shared_ptr<ItemRecord>& item : *m_items) {
        if (isDeletable(*item) && (all || (!item->Id().isEmpty() && named.contains(item->Id()))))
            candidates.append(item);
    }
    if (candidates.isEmpty())
        return;
    // Without a page nobody can agree, so nothing is deleted.
    if (!Page()) {
        AppLog::Log(QStringLiteral("The request asks to delete stored requests, but there is nobody to ask."));
        return;
    }
    // Set before the task starts: a QCoro task runs at once up to its first suspension, and could
    // clear the flag before StartTask returns.
    m_deletionPending = true;
    StartTask(confirmDeletionAsync(candidates), QStringLiteral("Asking to delete stored requests"));
}

// Takes the candidates by value, so the coroutine's copy keeps the items alive while the question
// is open.
QCoro::Task<void> ItemsViewModel::confirmDeletionAsync(ItemList candidates)
{
    // The view model may be destroyed while the user decides. No member may be touched after the
    // co_await until `self` has been checked.
    QPointer<ItemsViewModel> self(this);
    // Stays false when the page is gone or the question fails, so both count as keeping the
    // requests.
    bool accepted = false;
    try {
        IItemsPage* page = Page();
        if (page) {
            const QString question = DeleteQuestion.arg(candidates.size());
            accepted = co_await page->DisplayConfirmAsync(DeleteTitle, question, DeleteAccept, DeleteCancel);
        }
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("The question about deleting stored requests failed."), error);
    }
    if (!self)
        co_return;
    try {
        if (accepted) {
            for (const std::shared_ptr<ItemRecord>& item : candidates) {
                // The record goes first and the list entry second: if the deletion throws, the
                // item stays listed and the remaining candidates are left alone.
                deleteByRequest(*item);
                m_items->removeOne(item);
                AppLog::Log(QStringLiteral("Removed %1 from the list.").arg(item->Id()));
            }
            rebind();
            showListState();
        } else {
            AppLog::Log(QStringLiteral("The user kept the stored requests the request asked to delete."));
        }
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("The stored requests could not be deleted."), error);
    }
    // Reached whether the requests were deleted, kept or failed to delete, so a listener gets the
    // signal in each case while the view model exists. The flag is cleared first, so that slots
    // see the question as settled.
    m_deletionPending = false;
    Q_EMIT DeletionSettled();
}

void ItemsViewModel::deleteByRequest(const ItemRecord& item)
{
    // Deletes by the stored Key, which works even when the Id could not be opened. It comes first
    // so that neither the file service nor the endpoint hears of a deletion that failed.
    StoredRequestData::Database().DeleteByKey(item.Key());
    if (!m_fileService)
        m_fileService = lookUpFileService();
    if (m_fileService)
        m_fileService->JobFinished(item.Id());
    // Started without waiting, so a slow endpoint does not hold up the next candidate. The item's
    // file name serves as the folder argument.
    StartTask(NotifyEndpointAsync(item.Id(), item.Detail(), endpoint::DeletedValue, endpoint::SuccessAnswer),
              QStringLiteral("Reporting a deleted stored request"));
    AppLog::Log(QStringLiteral("Deleted the stored request %1 as the request asked.").arg(item.Id()));
}

} // namespace penmark
