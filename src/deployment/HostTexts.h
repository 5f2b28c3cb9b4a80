#pragma once

// Texts of the desktop host that other programs must match.

#include <QLatin1String>

namespace penmark::deployment {

// Scheme of the links that carry a request text (penmark:<request>). Request
// senders and the .desktop file that registers the handler must match it.
inline constexpr QLatin1String LinkScheme{"penmark"};

// Name of the local socket through which a second process hands its link or
// push payload to the running one; both processes of one user must agree.
inline constexpr QLatin1String InstanceSocketName{"penmark-instance"};

} // namespace penmark::deployment
