#pragma once

// Fixed texts of the records exchanged with the JSON command endpoint. The
// command service writes and reads the same texts.

#include <QLatin1String>

namespace penmark::deployment::records {

// State texts of documents, signer entries, signing requests and persons.
inline constexpr QLatin1String StateText1{"Draft"};
inline constexpr QLatin1String StateText2{"Pending"};
inline constexpr QLatin1String StateText3{"Signed"};
inline constexpr QLatin1String StateText4{"Rejected"};
inline constexpr QLatin1String StateText5{"Open"};
inline constexpr QLatin1String StateText6{"Expired"};
// The state of a new signer entry or signing request (none of the above).
inline constexpr QLatin1String InitialStateText{"New"};

// What the signing-request form writes into its records: the request's
// title, its document's caption, the kind of a person it creates and the
// text after a signer's name in the signer's caption.
inline constexpr QLatin1String FormRequestTitle{"Signing request"};
inline constexpr QLatin1String FormDocumentCaption{"Document to sign"};
inline constexpr QLatin1String FormPersonKind{"Signer"};
inline constexpr QLatin1String FormSignerCaptionSuffix{" (signer)"};
// The member of an uploaded document record that holds its content record.
inline constexpr QLatin1String DocumentContentMember{"Content"};

// The kinds of option items that OptionsRecord looks up.
inline constexpr QLatin1String KindA{"KindA"};
inline constexpr QLatin1String KindB{"KindB"};

// Display formats of dates (QDateTime format strings, C locale).
inline constexpr QLatin1String DateFormat1{"yyyy-MM-dd HH:mm"};
inline constexpr QLatin1String DateFormat2{"yyyy-MM-dd"};

} // namespace penmark::deployment::records
