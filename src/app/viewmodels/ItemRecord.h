#pragma once

#include "app/viewmodels/ItemSubRecord.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

namespace penmark {

class IFileService;
class ItemsViewModel;

namespace ui {
class Command;
}

// One stored signing request in the items list, with its prepared documents
// as sub-items (iterating the record iterates them). It keeps the stored
// record's Key, by which it is found and deleted: the key is never worked
// out again from the identifier, so a request stored under an earlier
// settings key is found as well.
class ItemRecord : public std::enable_shared_from_this<ItemRecord>
{
public:
    explicit ItemRecord(ItemsViewModel* owner);
    ~ItemRecord();
    ItemRecord(const ItemRecord&) = delete;
    ItemRecord& operator=(const ItemRecord&) = delete;

    // Null once the view model is gone.
    ItemsViewModel* Owner() const;

    // The stored record's key.
    const QString& Key() const { return m_key; }
    void SetKey(const QString& key) { m_key = key; }
    // The request identifier (the key opened); null when it cannot be opened.
    const QString& Id() const { return m_id; }
    void SetId(const QString& id) { m_id = id; }
    // The job document's caption ("" without one) and file name (null without one).
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }
    const QString& Detail() const { return m_detail; }
    void SetDetail(const QString& detail) { m_detail = detail; }
    // 0 pending, 1 in progress, 2 done, -1 failed or unreadable, -2 deleted.
    int Status() const { return m_status; }
    void SetStatus(int status) { m_status = status; }
    const QString& StatusText() const { return m_statusText; }
    void SetStatusText(const QString& text) { m_statusText = text; }
    // Failed, and the request the list was opened for lets the user retry.
    bool IsRetryable() const { return m_isRetryable; }
    void SetIsRetryable(bool retryable) { m_isRetryable = retryable; }
    const QList<ItemSubRecord>& SubItems() const { return m_subItems; }
    void SetSubItems(QList<ItemSubRecord> items) { m_subItems = std::move(items); }

    // Runs Delete with the owner's file service.
    ui::Command* DeleteCommand() const { return m_deleteCommand.get(); }

    // Deletes the stored request, unless the owner is busy: tells the request
    // endpoint and the file service (`fileService`, or the one the service
    // lookup gives) when the request's job can be read, and takes the item
    // out of the owner's list once its record is gone. Failures are logged.
    void Delete(std::shared_ptr<IFileService> fileService);

    // Reports an outcome to the request endpoint (see
    // ItemsViewModel::NotifyEndpointAsync).
    static QCoro::Task<void> NotifyEndpointAsync(QString identifier, QString folder, QString code, QString status);

    QList<ItemSubRecord>::const_iterator begin() const { return m_subItems.cbegin(); }
    QList<ItemSubRecord>::const_iterator end() const { return m_subItems.cend(); }

private:
    QPointer<ItemsViewModel> m_owner;
    QString m_key;
    QString m_id;
    QString m_caption;
    QString m_detail;
    int m_status = 0;
    QString m_statusText;
    bool m_isRetryable = false;
    QList<ItemSubRecord> m_subItems;
    std::unique_ptr<ui::Command> m_deleteCommand;
};

} // namespace penmark
