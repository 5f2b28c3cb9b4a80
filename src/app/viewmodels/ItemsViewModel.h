#pragma once

#include "app/foundation/RequestDefinition.h"
#include "app/models/StoredRequest.h"
#include "app/viewmodels/DataAccessViewModel.h"
#include "app/viewmodels/IItemsPage.h"
#include "app/viewmodels/ItemRecord.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace penmark {

class DatabaseUnavailable;
class IFileService;
class ItemsRunServices;

namespace ui {
class Command;
}

// The view model of the items page: the stored signing requests of the local
// database as a list of ItemRecord, and the processing run that submits them
// one after another.
//
// The list (LoadItems): every stored request that is queued (SecondFlag)
// becomes an item, in the database's order; one that cannot be read is
// listed as failed (-1) and the others still load. A request the list was
// opened for may ask for stored requests to be deleted (its Text16: names
// joined with ';', or '*' for all pending and failed ones); the user is asked
// first, naming how many.
//
// The run (RestartProcessing): re-queues every stored request that is not
// done, then takes the pending ones in the database's order (at most
// AppState::RecordLimit of them while AppState::UseRecordLimit is on). For
// each it restores the request, uploads the job, stores the job result in the
// record, submits the prepared documents, and reports the outcome to the
// request endpoint (HeaderHttpClient::Current(), when there is one); an
// accepted request is deleted and leaves the list, a refused or failed one
// stays as failed with its error, and a failure after the service accepted
// the documents is only logged. An HTTP 401 or 407 clears the stored service
// or proxy credentials and opens the log-in page for the items list, leaving
// the request in progress. At the end the list is brought up to date. When
// anything was not sent, the page's alert says which requests and why,
// whoever opened the list, and the list stays with those requests (a
// calling application gets control back only after the alert). When
// everything was sent, a summary is shown only when the request asks for it
// (a negative return delay) and there was something to send, and the
// application returns to the root page or, after the request's delay, to the
// calling application.
//
// Stored requests that cannot be read now (another program holds their
// file, or it cannot be opened) are never shown as an empty list: the list
// is not shown, ReadFailure says why, and no run starts. The next load or
// RestartProcessing reads them again.
//
// Main thread only. Work started without waiting holds the view model through
// a QPointer.
class ItemsViewModel : public DataAccessViewModel
{
    Q_OBJECT

public:
    // The list of the stored requests, loaded at once.
    explicit ItemsViewModel(QObject* parent = nullptr);
    // The list for a request (kept as CurrentDefinition), loaded by the
    // first LoadItems. When online, LoadCommand is made.
    explicit ItemsViewModel(const RequestDefinition& definition, QObject* parent = nullptr);
    ~ItemsViewModel() override;

    // ---- What the page binds -----------------------------------------------------

    // The page that shows the view model (null: none). Set by the page.
    IItemsPage* Page() const;
    void SetPage(IItemsPage* page);

    // These three raise PropertyChanged on every set. Only one of the first
    // two is true after a load: the message when the list is empty or cannot
    // be read, else the list.
    bool IsMessageVisible() const { return m_isMessageVisible; }
    void SetIsMessageVisible(bool visible);
    bool IsListVisible() const { return m_isListVisible; }
    void SetIsListVisible(bool visible);
    // The items; null until the first load.
    const std::shared_ptr<ItemList>& Items() const { return m_items; }
    void SetItems(std::shared_ptr<ItemList> items);

    // These raise PropertyChanged only when the value changes.
    const QString& TextA() const { return m_textA; }
    void SetTextA(const QString& text);
    const QString& TextB() const { return m_textB; }
    void SetTextB(const QString& text);
    float Factor() const { return m_factor; }
    void SetFactor(float factor);
    bool Flag3() const { return m_flag3; }
    void SetFlag3(bool flag);
    const QVariant& SelectedEntry() const { return m_selectedEntry; }
    void SetSelectedEntry(const QVariant& entry);
    // False while a run is active.
    bool IsListEnabled() const { return m_isListEnabled; }
    void SetIsListEnabled(bool enabled);
    // Why the stored requests cannot be read now, as the page shows it in
    // place of the list; empty while they can be. ReadIsBusy: the failure
    // is another program holding their file, so that reading them again
    // (RestartProcessing) may succeed. Both raise PropertyChanged
    // ("ReadFailure") when they change.
    const QString& ReadFailure() const { return m_readFailure; }
    bool ReadIsBusy() const { return m_readIsBusy; }

    // Runs RestartProcessing. LoadCommand is null unless the request
    // constructor made it; ActionCommand makes it on first use.
    ui::Command* LoadCommand() const { return m_loadCommand; }
    ui::Command* ActionCommand();

    // ---- State -------------------------------------------------------------------

    // One line per stored request whose processing failed in the last run.
    const QStringList& Messages() const { return m_messages; }
    const std::optional<RequestDefinition>& CurrentDefinition() const { return m_currentDefinition; }
    const std::shared_ptr<IFileService>& FileService() const { return m_fileService; }

    // The service operations of the run (ItemsRunServices::Shared() by default).
    void SetRunServices(std::shared_ptr<ItemsRunServices> services);

    // ---- Operations ----------------------------------------------------------------

    // When online, asks the application object to save its properties.
    void CheckConnectivity();
    // The end of a run: when someone is signed in, back to the root page,
    // unless anything was not sent (the list stays); else, for a request
    // with a delay of 0 or more, back to the calling application (posted).
    // Failures are logged.
    QCoro::Task<void> FinishRunAsync();
    // Re-queues the stored requests that are not done, reloads the list and
    // starts a run; nothing while busy. A failure is logged and shown, and
    // the view model is no longer busy.
    void RestartProcessing();
    // The run: processes the pending stored requests one after another, then
    // ends it (see the class comment). A failure that escapes the
    // processing of a request ends the run the same way.
    QCoro::Task<void> ProcessNextAsync();
    // Reports an outcome to the request endpoint (its item notice) with
    // `folder` as the context of the call's record, when `identifier` is set
    // and a request endpoint client exists. Failures are logged.
    static QCoro::Task<void> NotifyEndpointAsync(QString identifier, QString folder, QString code, QString status);
    // Stores the status and updates the stored record; failures are logged.
    static void SetRecordStatus(StoredRequest& record, int status);
    // The page's load: LoadItems with no identifier.
    void LoadItems();
    // Loads the list the first time (again after it could not be read).
    // Later, with an identifier, the item of that identifier takes `status`
    // and `text` (2 and -2 take it out of the list) and the page is asked to
    // show the list again. Failures are shown on the page.
    void LoadItems(const QString& id, const QString& text, int status);
    // The page's alert when the list was opened for a request with a
    // negative return delay; otherwise (no request, or a delay of 0 or more)
    // nothing. (The end of a run that did not send everything shows its
    // summary on the page without asking this.)
    QCoro::Task<void> ShowMessageAsync(QString title, QString message);
    // The end-of-run summary: what the service accepted, what it refused and
    // what failed (one line each); a run that found nothing says so.
    static QString Summary(const QStringList& sent, const QStringList& refused, const QStringList& failures);
    // Starts ReturnToCallerAsync.
    void StartReturnToCaller();
    // Waits the request's delay (seconds), then, unless the application is
    // busy, hands control back to the calling application (a refusal is
    // logged). Without a request, nothing.
    QCoro::Task<void> ReturnToCallerAsync();
    // The item of a stored record (status -1 when the record cannot be read
    // or is incomplete; the record itself is not changed).
    std::shared_ptr<ItemRecord> BuildItem(const StoredRequest& record);

Q_SIGNALS:
    // The question about deleting stored requests was answered.
    void DeletionSettled();

private:
    friend class ItemRecord;
    using ItemMatch = std::function<bool(const ItemRecord&)>;
    enum class StepEnd
    {
        Next,
        Stop,
    };
    struct RecordWork;

    void setUp();
    void loadItems(const ItemMatch& match, const QString& text, int status);
    void loadFirst();
    void showListState();
    void rebind();
    bool isRetryable(int status) const;
    void askToDelete(const QString& deletionList);
    QCoro::Task<void> confirmDeletionAsync(ItemList candidates);
    void deleteByRequest(const ItemRecord& item);
    void showFailure(const QString& title, const std::exception& error);
    void showUnreadable(const DatabaseUnavailable& error);
    void setReadFailure(const QString& text, bool busy);

    std::optional<StoredRequest> takeNextRecord();
    std::optional<StoredRequest> nextPending();
    QCoro::Task<StepEnd> processRecordAsync(StoredRequest record);
    QCoro::Task<void> afterAcceptanceAsync(RecordWork& work);
    QCoro::Task<void> afterRefusalAsync(RecordWork& work);
    QCoro::Task<StepEnd> afterFailureAsync(RecordWork& work, std::exception_ptr failure);
    QCoro::Task<void> reportAsync(QString identifier, QString code, QString status, QString folder);
    QCoro::Task<void> endRunAsync();
    void setRunning(bool running);

    QPointer<QObject> m_pageObject;
    IItemsPage* m_page = nullptr;
    bool m_isMessageVisible = false;
    bool m_isListVisible = false;
    std::shared_ptr<ItemList> m_items;
    QString m_textA;
    QString m_textB;
    float m_factor = 1.0F;
    bool m_flag3 = false;
    QVariant m_selectedEntry;
    bool m_isListEnabled = true;
    QString m_readFailure;
    bool m_readIsBusy = false;
    ui::Command* m_loadCommand = nullptr;

    std::shared_ptr<IFileService> m_fileService;
    QStringList m_messages;
    // The identifiers the service accepted and refused in the last run, for
    // the summary at its end.
    QStringList m_sent;
    QStringList m_refused;
    std::optional<RequestDefinition> m_currentDefinition;
    std::shared_ptr<ItemsRunServices> m_services;
    bool m_deletionPending = false;

    // The run's queue: keys of the pending records in the database's order,
    // and the keys taken in this run.
    std::optional<std::deque<QString>> m_queue;
    QSet<QString> m_taken;
};

} // namespace penmark
