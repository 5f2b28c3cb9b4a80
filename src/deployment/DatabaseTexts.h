#pragma once

// Names of the local database. Stored files are read back by later versions
// of the application: never rename them.

#include <QLatin1String>

namespace penmark::deployment::database {

// The database file in the application's data folder (IDataPathProvider
// implementations append it to the folder).
inline constexpr QLatin1String FileName{"requests.db"};

// The collection (table) of stored signing requests.
inline constexpr QLatin1String StoredRequestCollection{"StoredRequests"};

} // namespace penmark::deployment::database
