#pragma once

// Texts of the list of stored signing requests and its processing run that
// request senders and the signing service must use exactly so. What the run
// reports to the request endpoint is in RequestEndpointTexts.h: DeletedValue
// when a stored request left the device (accepted by the service or deleted by
// the user), FailedValue when the service refused it, SuccessAnswer as the
// status of those records.

#include <QLatin1String>

namespace penmark::deployment::items {

// A request's deletion list: identifiers of stored requests joined with
// DeletionSeparator, or AllItems for every stored request that is pending or
// failed.
inline constexpr QLatin1String DeletionSeparator{";"};
inline constexpr QLatin1String AllItems{"*"};

// A request whose retry text equals this lets the user retry failed items.
inline constexpr QLatin1String RetryableText{"Retry"};

// An error code in the signing service's error messages starts with this
// marker and ends before the first space, ':' or '-' after it, as in
// "SVC4711: the document is locked". A message without one reports
// DefaultErrorCode.
inline constexpr QLatin1String ErrorCodeMarker{"SVC"};
inline constexpr QLatin1String DefaultErrorCode{"SVC0000"};

// The signing service's error message for a job it holds already contains
// this text; the run then goes on with the job result it stored before.
inline constexpr QLatin1String JobKnownText{"already uploaded"};

} // namespace penmark::deployment::items
