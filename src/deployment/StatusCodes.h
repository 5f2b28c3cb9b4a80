#pragma once

// The codes of a status report to the request endpoint (sent with the
// request's identifier). The endpoint must read them with these meanings.

#include <QtGlobal>

namespace penmark::deployment::status {

// The service knows the device: the check succeeded.
inline constexpr qint32 StatusSucceeded = 0;
// Requests do not go through the request endpoint on this device: no check ran.
inline constexpr qint32 StatusNotAvailable = 1;
// The service does not know the device: the check failed.
inline constexpr qint32 StatusCheckFailed = 2;
// The check or the report failed.
inline constexpr qint32 StatusError = 3;

} // namespace penmark::deployment::status
