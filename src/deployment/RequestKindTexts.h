#pragma once

// The kind texts of a request (its Kind element) on which the request run
// dispatches. Request senders must write them exactly so.

#include "deployment/RequestTexts.h"

#include <QLatin1String>

namespace penmark::deployment::kind {

// A signing request; the request must carry its data (Data).
inline constexpr QLatin1String SignKind{"Sign"};
// A signing request as well, without the data requirement.
inline constexpr QLatin1String SignKindAlternate{"SignJob"};
// A device registration: sent to the request endpoint and to the service,
// then the request put aside resumes.
inline constexpr QLatin1String RegisterKind{"Register"};
// A status report.
inline constexpr QLatin1String StatusKind{"Status"};
// A signing request kept in a local file: the signing page opens with the
// request's own job.
inline constexpr QLatin1String LocalSignKind = request::LocalFileKind;
// Opens the list of stored signing requests. The log-in pages are given it as
// their pending text when the list's processing run needed credentials, and
// then open the list again.
inline constexpr QLatin1String ItemsKind{"Items"};
// Opens the document list of the account that the request's server
// configuration names. The log-in pages are given it as their pending text
// when the documents needed credentials, and then show the root page with
// its documents again.
inline constexpr QLatin1String DocumentListKind{"Documents"};

} // namespace penmark::deployment::kind
