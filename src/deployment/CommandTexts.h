#pragma once

// Texts of the JSON command service: each command is a JSON object
// {"Name": <command name>, "Data": <data>} POSTed to CommandPath under the
// service's base address with an authorization header; the answer is a JSON
// object {"ErrorText": "...", "Data": <result>}. The service must accept
// these names and answer with these members.

#include <QLatin1String>

namespace penmark::deployment::command {

// Relative to the base address; the media type of the body and of the
// answer; the authorization scheme (its parameter is the session token).
inline constexpr QLatin1String CommandPath{"api/command"};
inline constexpr QLatin1String MediaType{"application/json"};
inline constexpr QLatin1String AuthorizationScheme{"Bearer"};

// Members of the answer.
inline constexpr QLatin1String ErrorTextMember{"ErrorText"};
inline constexpr QLatin1String DataMember{"Data"};

// An error text that contains either of these says the session token is no
// longer valid; the client then forgets the sign-in.
inline constexpr QLatin1String SessionExpiredText{"Session expired"};
inline constexpr QLatin1String TokenInvalidText{"Token invalid"};

// Command names. The four marked "open" may be sent without a session token.
inline constexpr QLatin1String SignIn{"SignIn"};                   // open
inline constexpr QLatin1String AccountSignIn{"AccountSignIn"};     // open
inline constexpr QLatin1String QueryDocuments{"QueryDocuments"};
inline constexpr QLatin1String ItemRequest{"ItemRequest"};
inline constexpr QLatin1String SendSigningRequest{"SendSigningRequest"};
inline constexpr QLatin1String Register{"Register"};               // open
inline constexpr QLatin1String Lookup{"Lookup"};                   // open
inline constexpr QLatin1String FetchRequestText{"FetchRequestText"};
inline constexpr QLatin1String SendEntry{"SendEntry"};
inline constexpr QLatin1String CountDocuments{"CountDocuments"};
inline constexpr QLatin1String QueryPersons{"QueryPersons"};
inline constexpr QLatin1String CreatePerson{"CreatePerson"};
inline constexpr QLatin1String UploadDocument{"UploadDocument"};
inline constexpr QLatin1String PageImage{"PageImage"};
inline constexpr QLatin1String ExportDocument{"ExportDocument"};
inline constexpr QLatin1String ExportOriginal{"ExportOriginal"};

// An answer to SendSigningRequest that is empty or begins with this text
// (letter case ignored) says the request was accepted.
inline constexpr QLatin1String SigningRequestAccepted{"Accepted"};

} // namespace penmark::deployment::command
