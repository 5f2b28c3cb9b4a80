#pragma once

// Texts inside the data of JSON commands (see CommandTexts.h for the command
// names): the filters of the list queries, the document states the list
// shows, and fixed data. The command service must read and write them
// exactly so.

#include <QLatin1String>

namespace penmark::deployment::query {

// The filter of the document list's tabs: {Name: TabFilterName, Value: the
// tab's key, Qualifier: TabFilterQualifier}. The first tab's key is the
// default filter of a document query.
inline constexpr QLatin1String TabFilterName{"State"};
inline constexpr QLatin1String TabFilterQualifier{"Equals"};
inline constexpr QLatin1String FirstTabKey{"Open"};
inline constexpr QLatin1String SecondTabKey{"Completed"};
inline constexpr QLatin1String ThirdTabKey{"All"};

// The filter a search text adds to a document query: {Name: SearchFilterName,
// Value: the search text}.
inline constexpr QLatin1String SearchFilterName{"Search"};
// The subject of a document query.
inline constexpr QLatin1String DocumentQuerySubject{"Documents"};

// The filters of a person query: {PersonSearchName, the search text} when a
// search text is given, {PersonOwnerName, the account}, {PersonRoleName,
// PersonRoleValue}.
inline constexpr QLatin1String PersonSearchName{"Search"};
inline constexpr QLatin1String PersonOwnerName{"Owner"};
inline constexpr QLatin1String PersonRoleName{"Role"};
inline constexpr QLatin1String PersonRoleValue{"Signer"};

// The state texts of a document entry (its last text) that the list names:
// a document waiting for signatures and a completed one. CompletedState is
// also the second tab's key.
inline constexpr QLatin1String OpenState = FirstTabKey;
inline constexpr QLatin1String CompletedState = SecondTabKey;

// The data of the command that fetches the session's next request text.
inline constexpr QLatin1String FetchRequestData{"NextRequest"};

} // namespace penmark::deployment::query
