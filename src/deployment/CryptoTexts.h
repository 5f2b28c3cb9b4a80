#pragma once

// Texts of the cipher service and the credential files that other parties
// must match.

#include <QLatin1String>

namespace penmark::deployment {

// A text protected under an earlier device identifier is recognised by this
// prefix of its clear text; whoever protects such texts must start them so.
inline constexpr QLatin1String ProtectedTextMarker{"penmark-protected:"};

// The credential files in the credential folder: the client certificate
// (PKCS#12 bytes) and its password (protected). Installers that provision a
// certificate must use these names.
inline constexpr QLatin1String ClientCertificateFileName{"client-certificate.p12"};
inline constexpr QLatin1String ClientSecretFileName{"client-certificate.secret"};

} // namespace penmark::deployment
