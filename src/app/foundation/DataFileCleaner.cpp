/*
 * Empties the service data file by writing zero bytes through the registered file service.
 */
#include "app/foundation/DataFileCleaner.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/IFileService.h"
#include "platform/core/Error.h"
#include "platform/ui/DependencyService.h"

namespace penmark {

void ClearDataFile()
{
    try {
        auto files = ui::DependencyService::Get<IFileService>();
        // Thrown so that a missing service ends in the same log entry as a failed write.
        if (!files)
            throw Error(QStringLiteral("no file service is registered"));
        files->WriteDataFile(QByteArray());
    } catch (const std::exception& failure) {
        AppLog::Failure(QStringLiteral("Could not clear the data file:"), failure);
    }
}

} // namespace penmark
