#pragma once

// Texts of the application shell and the desktop application delegate that
// other programs (request senders, the push sender, the calling application,
// the server configuration) must match.

#include <QLatin1String>

namespace penmark::deployment {

// Push payload: the link text lies three JSON objects deep, under these keys
// in this order ({"data": {"message": {"text": "... penmark:<request>"}}}).
// The push sender must build its payload with them.
inline constexpr QLatin1String PushPayloadKey1{"data"};
inline constexpr QLatin1String PushPayloadKey2{"message"};
inline constexpr QLatin1String PushPayloadKey3{"text"};

// The link inside the push text starts at the first occurrence of this marker
// (the link scheme and its colon); the push sender must put the link last.
inline constexpr QLatin1String PushLinkMarker{"penmark:"};

// The application identifier recorded as a link's source when the link came
// from a push payload (the application opened it itself).
inline constexpr QLatin1String PushSourceApplication{"penmark.push"};

// The one calling application that gets control back at the end of a
// workflow (its identifier as given with `penmark --source`), and the link
// that hands control back to it. The calling application must register the
// return link's scheme with the desktop and pass this identifier.
inline constexpr QLatin1String CallerApplicationId{"org.penmark.caller"};
inline constexpr QLatin1String CallerReturnLink{"penmark-caller://return"};

// Named messages the signature capture page sends when it appears and
// disappears; the application delegate listens to both.
inline constexpr QLatin1String CaptureShownMessage{"CaptureShown"};
inline constexpr QLatin1String CaptureHiddenMessage{"CaptureHidden"};

// Messaging client: the application identifier used when the deployment
// configuration names none.
inline constexpr QLatin1String DefaultPushApplicationId{"penmark-desktop"};

// Where the local database lives: three folders below the data folder (the
// file name is deployment::database::FileName). Backup and support tools
// look for it there.
inline constexpr QLatin1String DatabaseFolder1{"store"};
inline constexpr QLatin1String DatabaseFolder2{"local"};
inline constexpr QLatin1String DatabaseFolder3{"requests"};

// A request text that only brings the application forward: stored on the
// root page, never processed. Request senders use it to open the app.
inline constexpr QLatin1String RequestMarkerText{"open"};

// Prefixes that request senders may put before a request text given through
// the request-text hand-over; removed wherever they occur. The third text
// (a line break a sender's text field inserts) is removed as well.
inline constexpr QLatin1String RequestTextPrefix1{"penmark://"};
inline constexpr QLatin1String RequestTextPrefix2{"penmark:"};
inline constexpr QLatin1String RequestTextRemoved{"\n"};

// Names of the digest algorithms a request's document names (its
// DigestAlgorithm); request senders must write them exactly so.
inline constexpr QLatin1String DigestAlgorithmSha256{"SHA256"};
inline constexpr QLatin1String DigestAlgorithmSha512{"SHA512"};

// Key of the configuration record in the application's persisted
// properties (Base64 of the configuration XML); the installer writes it.
inline constexpr QLatin1String ConfigPropertyKey{"AppConfig"};

// Names shared by the busy overlay template and the pages' own busy
// overlays: the view-model property bound, and the two element names.
inline constexpr QLatin1String BusyPropertyName{"IsBusy"};
inline constexpr QLatin1String BusyOverlayName{"BusyOverlay"};
inline constexpr QLatin1String BusyIndicatorName{"BusyIndicator"};
// The view-model text property the header card template shows.
inline constexpr QLatin1String HeaderCardTextProperty{"Title"};

} // namespace penmark::deployment

namespace penmark::deployment {

// The JSON command client's base address and second text before the server
// configuration names its own.
inline constexpr QLatin1String DefaultCommandAddress{"https://localhost/"};
inline constexpr QLatin1String DefaultCommandOptionText{""};

} // namespace penmark::deployment

namespace penmark::deployment {

// The window class that is always laid out in landscape (the class name of
// the signature capture page).
inline constexpr QLatin1String LandscapeWindowType{"penmark::SignatureCapturePage"};

} // namespace penmark::deployment
