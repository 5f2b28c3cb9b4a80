#pragma once

// Texts of the device services that other parties must match.

#include <QLatin1String>

namespace penmark::deployment {

// The policy action that owner authentication checks. The policy file
// penmark-owner-authentication.policy (installed into the policy service's
// actions folder) declares it with authentication as the user itself.
inline constexpr QLatin1String OwnerAuthenticationAction{"org.penmark.authenticate-owner"};

// The application identity mixed into the stable device identifier; changing
// it changes every installation's device identifier (and with it the keys of
// stored protected values).
inline constexpr QLatin1String DeviceIdentityScope{"penmark"};

} // namespace penmark::deployment
