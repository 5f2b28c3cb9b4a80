/*
 * Deletes a stored request and takes its item off the owning list. The record is read before it is
 * deleted, because the job inside it supplies the file name for the endpoint notice. The notices
 * and the removal from the list are decided separately, so a job that cannot be read does not keep
 * the item listed. Both the command and direct callers go through Delete.
 */
#include "app/viewmodels/ItemRecord.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/IFileService.h"
#include "app/foundation/LocalDatabase.h"
#include "app/viewmodels/ItemsViewModel.h"
#include "app/viewmodels/StoredRequestData.h"
#include "deployment/RequestEndpointTexts.h"
#include "platform/core/FireAndForget.h"
#include "platform/ui/Command.h"
#include "platform/ui/DependencyService.h"
#include "service_client/contracts/Service1Record17.h"

namespace penmark {

namespace endpoint = deployment::endpoint;

namespace {
const QString DeletedText = QStringLiteral("Deleted");
}

// The command captures this, which holds because the item owns the command. If the owner is gone,
// Delete gets a null file service and returns at its first check.
ItemRecord::ItemRecord(ItemsViewModel* owner)
    : m_owner(owner)
    , m_deleteCommand(std::make_unique<ui::Command>([this] {
        ItemsViewModel* model = Owner();
        Delete(model ? model->FileService() : nullptr);
    }))
{
}

ItemRecord::~ItemRecord() = default;

ItemsViewModel* ItemRecord::Owner() const
{
    return m_owner.data();
}

void ItemRecord::Delete(std::shared_ptr<IFileService> fileService)
{
    ItemsViewModel* owner = Owner();
    // Without an owner, or while it is busy, the request is dropped silently and the database
    // stays untouched.
    if (!owner || owner->IsBusy())
        return;
    // Leaving the list may drop the list's hold on this item.
    const std::shared_ptr<ItemRecord> keep = weak_from_this().lock();
    try {
        AppLog::Log(QStringLiteral("Deleting the stored request %1.").arg(m_id));
        LocalDatabase& database = StoredRequestData::Database();
        const std::optional<StoredRequest> found = database.FindByKey(m_key);
        AppLog::Log(found ? QStringLiteral("The stored request %1 is there.").arg(m_id)
                          : QStringLiteral("The stored request %1 is gone already.").arg(m_id));
        const int deleted = database.DeleteByKey(m_key);
        // Runs for a caller that passed no service; the lookup may also find none, hence the check
        // before JobFinished.
        if (!fileService)
            fileService = ui::DependencyService::Get<IFileService>();

        std::shared_ptr<Service1Record17> job;
        if (found) {
            // A failure to read the job is caught here because the record is already deleted:
            // reaching the outer handler would skip the removal from the list.
            try {
                job = StoredRequestData::ReadJob(*found);
            } catch (const std::exception& error) {
                AppLog::Log(QStringLiteral("The deleted request's job cannot be read: %1").arg(ErrorText(error)));
            }
        }
        if (job && job->Document()) {
            // Started without waiting, so the item can leave the list before the endpoint has
            // answered, and a failed notice does not undo the deletion.
            StartTask(NotifyEndpointAsync(m_id, job->Document()->FileName(), endpoint::DeletedValue,
                                          endpoint::SuccessAnswer),
                      QStringLiteral("Reporting a deleted stored request"));
            if (fileService)
                fileService->JobFinished(m_id);
            AppLog::Log(QStringLiteral("Told the request endpoint and the file service about %1.").arg(m_id));
        } else {
            AppLog::Error(QStringLiteral("The deleted request has no readable job: nobody is told about it."),
                          Error(m_id.isNull() ? QStringLiteral("(no identifier)") : m_id));
        }

        // The item goes once its record does, whatever became of the notices.
        if (!found || deleted > 0) {
            // The item is matched by address, so another one with the same identifier stays. A
            // record found but with 0 rows deleted does not get here; one that was not found does,
            // even with 0 deleted.
            const ItemRecord* self = this;
            owner->loadItems([self](const ItemRecord& item) { return &item == self; }, DeletedText, -2);
            AppLog::Log(QStringLiteral("The stored request %1 left the list.").arg(m_id));
        } else {
            AppLog::Log(QStringLiteral("The stored request %1 could not be deleted; it stays listed.").arg(m_id));
        }
    } catch (const std::exception& error) {
        // Failures of the database or of the list update end here, so the command's caller sees no
        // exception and learns of them from the log.
        AppLog::Failure(QStringLiteral("The stored request could not be deleted."), error);
    }
}

QCoro::Task<void> ItemRecord::NotifyEndpointAsync(QString identifier, QString folder, QString code, QString status)
{
    // Not a coroutine itself: it moves the texts on and returns the view model's task.
    return ItemsViewModel::NotifyEndpointAsync(std::move(identifier), std::move(folder), std::move(code),
                                               std::move(status));
}

} // namespace penmark
