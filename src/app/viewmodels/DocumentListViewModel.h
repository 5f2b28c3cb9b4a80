#pragma once

#include "app/foundation/ObservableRangeCollection.h"
#include "app/services/QueryParameter.h"
#include "app/viewmodels/DataAccessViewModel.h"
#include "app/viewmodels/DocumentListItem.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace penmark {

class RestServiceClient;

using DocumentListItems = ObservableRangeCollection<DocumentListItem>;

// The view model of the document list: the rows of the session's documents,
// asked for through the JSON command client (not owned), and two single-text
// commands. Every operation is awaited on the main thread.
class DocumentListViewModel : public DataAccessViewModel
{
    Q_OBJECT

public:
    explicit DocumentListViewModel(RestServiceClient* client, QObject* parent = nullptr);
    ~DocumentListViewModel() override;

    RestServiceClient* Service() const { return m_service; }

    const QVariant& Extra() const { return m_extra; }
    void SetExtra(const QVariant& extra) { m_extra = extra; }
    // Setting either raises PropertyChanged every time, also for an equal value.
    bool Flag2() const { return m_flag2; }
    void SetFlag2(bool flag);
    // The rows: null until the first query; every query makes a new one.
    const std::shared_ptr<DocumentListItems>& Items() const { return m_items; }
    void SetItems(std::shared_ptr<DocumentListItems> items);

    // The list view's layout: 1 rows, 0 tiles.
    int LayoutMode = 0;

    // The first page of 20 documents of the session `token`: filtered by a
    // copy of `filters` (none: the first tab's filter) with the search
    // filter appended when `searchText` is not empty. Items becomes null,
    // then a new empty collection, then holds one row per document in the
    // service's order; answers Items. `userText` and `pageText` are not
    // used. A failure is raised as a penmark::Error with the failure's
    // message (the failure nested in it).
    QCoro::Task<std::shared_ptr<DocumentListItems>> QueryDocumentsAsync(QString token, QString userText,
                                                                        std::optional<QList<QueryParameter>> filters,
                                                                        QString searchText, QString pageText);
    // Sends `data` with the item command and answers the service's text.
    QCoro::Task<std::optional<QString>> SendTextCommandAsync(QString token, QString userText, QString data);
    // Sends the token itself with the count command and answers the
    // service's text.
    QCoro::Task<std::optional<QString>> SendTokenCommandAsync(QString token, QString userText);

    // The label of a document's state text.
    static QString MapStatusText(const QString& status);

    // The rows (nothing before the first query).
    QList<DocumentListItem>::const_iterator begin() const;
    QList<DocumentListItem>::const_iterator end() const;

private:
    RestServiceClient* m_service = nullptr;
    QVariant m_extra;
    bool m_flag2 = false;
    std::shared_ptr<DocumentListItems> m_items;
};

} // namespace penmark
