#pragma once

// Texts of the account service's registration answer: the answer of the
// registration command (deployment/CommandTexts.h) is a JSON array of
// objects with these members. The account service must answer with these
// member names, and a record whose message contains SuccessMarker reports
// that the account was registered.

#include <QLatin1String>

namespace penmark::deployment::account {

inline constexpr QLatin1String AccountIdMember{"AccountId"};
inline constexpr QLatin1String TitleMember{"Title"};
inline constexpr QLatin1String MessageMember{"Message"};

inline constexpr QLatin1String SuccessMarker{"registered"};

} // namespace penmark::deployment::account
