#pragma once

// Texts of the document lists that the services must match: the entry
// command (deployment/CommandTexts.h: SendEntry) with the entries the
// full-page list offers, and the web portal the embedded list opens.

#include <QLatin1String>

namespace penmark::deployment::entry {

// The keys of the three entries the list offers (an entry's last text);
// the service tells the entries apart by them.
inline constexpr QLatin1String FirstKey{"EntryRecent"};
inline constexpr QLatin1String SecondKey{"EntryPending"};
inline constexpr QLatin1String ThirdKey{"EntryArchive"};

// Members of the entry command's data: {"Time": ISO 8601 date and time,
// "Key": the entry's key, "Id": an identifier of this request}.
inline constexpr QLatin1String TimeMember{"Time"};
inline constexpr QLatin1String KeyMember{"Key"};
inline constexpr QLatin1String IdMember{"Id"};

} // namespace penmark::deployment::entry

namespace penmark::deployment::portal {

// The option of the first server entry that holds the portal's base
// address (when absent, the command client's base address serves).
inline constexpr QLatin1String AddressOption{"PortalAddress"};
// The portal's page of documents, relative to that base address.
inline constexpr QLatin1String DocumentsPath{"portal/documents"};

} // namespace penmark::deployment::portal
