#pragma once

// Texts of the request endpoint: the HTTP server at the base address a
// request names. Every call is a GET of that address whose meaning travels
// in two request headers; the endpoint answers with a text. The endpoint must
// read exactly these header names and values, and answer SuccessAnswer for a
// call it accepts.

#include <QLatin1String>

namespace penmark::deployment::endpoint {

// Header names. The first header of a call carries an identifier under a
// name that says what it identifies; the second carries a value.
inline constexpr QLatin1String RegisterKey{"X-Penmark-Register"}; // registrations and their notices
inline constexpr QLatin1String SignKey{"X-Penmark-Sign"};         // signing starts and values
inline constexpr QLatin1String RecordKey{"X-Penmark-Record"};     // signing outcomes
inline constexpr QLatin1String ItemKey{"X-Penmark-Item"};         // stored items
inline constexpr QLatin1String EntryKey{"X-Penmark-Entry"};       // stored item reports
inline constexpr QLatin1String ReportKey{"X-Penmark-Report"};     // status reports: the identifier
inline constexpr QLatin1String CodeKey{"X-Penmark-Code"};         // status reports: the code
inline constexpr QLatin1String ValueKey{"X-Penmark-Value"};       // the value of every other call

// Fixed values of the second header.
// Unsigned is also the submit-mode marker of a submission without signature.
inline constexpr QLatin1String UnsignedValue{"Unsigned"};
// Deleted is also a value the items list reports for a stored request.
inline constexpr QLatin1String DeletedValue{"Deleted"};
inline constexpr QLatin1String StartedValue{"Started"};
inline constexpr QLatin1String FailedValue{"Failed"};

// The endpoint's answer for an accepted call (white space around it is
// ignored). Callers also pass it as the status text of their records.
inline constexpr QLatin1String SuccessAnswer{"OK"};
// The status text of a record of an item handed in without signature.
inline constexpr QLatin1String UnsignedStatus{"WithoutSignature"};
// The record key of the signing outcome records.
inline constexpr QLatin1String OutcomeRecordKey{"Outcome"};

} // namespace penmark::deployment::endpoint
