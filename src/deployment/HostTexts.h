#pragma once

// Texts of the desktop host that other programs must match.

#include <QLatin1String>

namespace penmark::deployment {

// Scheme of the links that carry a request text (penmark:<request>). Request
// senders and the .desktop file that registers the handler must match it.
inline constexpr QLatin1String LinkScheme{"penmark"};

// Base name of the local socket through which a second process hands its link
// or push payload to the running one; both processes of one user must agree.
// The host appends a digest of the data folder when one is set.
inline constexpr QLatin1String InstanceSocketName{"penmark-instance"};
// Without a runtime folder the socket goes into the folder
// "<prefix>-<user id>" of the temporary folder.
inline constexpr QLatin1String InstanceSocketFolderPrefix{"penmark"};

// Keys of the hand-over message (a JSON object) between two penmark
// processes; the sending and the running process must agree on them.
inline constexpr QLatin1String HandOverKindKey{"kind"};
inline constexpr QLatin1String HandOverLinkKey{"link"};
inline constexpr QLatin1String HandOverSourceKey{"source"};
inline constexpr QLatin1String HandOverPayloadKey{"payload"};
// Values of HandOverKindKey.
inline constexpr QLatin1String HandOverKindLink{"link"};
inline constexpr QLatin1String HandOverKindPush{"push"};
inline constexpr QLatin1String HandOverKindActivate{"activate"};

// Lock file in the data folder that serialises the start-up of two processes
// racing to become the running one.
inline constexpr QLatin1String InstanceLockFileName{"penmark-instance.lock"};

// File in the data folder that keeps the subscribed push topics.
inline constexpr QLatin1String PushTopicsFileName{"push-topics.json"};

} // namespace penmark::deployment
