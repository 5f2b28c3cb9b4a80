#pragma once

// Texts of the signing pages that the services and the request senders must
// match.

#include <QLatin1String>

namespace penmark::deployment::signing {

// The request kind of a signing request that is signed with the signing
// certificate instead of by hand: the capture page opens in its certificate
// mode and the signature data sent is the certificate's DER bytes.
inline constexpr QLatin1String CertificateSignKind{"SignWithCertificate"};

// An item acceptance text equal to this marker means that the signer has
// already accepted the item elsewhere: the tablet page shows no acceptance
// text for it and lets it be signed at once; the phone page shows the marker
// like any other acceptance text.
inline constexpr QLatin1String AcceptedElsewhereMarker{"[accepted]"};

// The signature check of a request runs when the check-switch option of the
// first server entry of its configuration equals this word, whatever its
// letter case (the option keys are the signature-check settings' keys in
// SettingsTexts.h; an absent switch reads as settings::FalseWord).
inline constexpr QLatin1String CheckOnWord{"true"};

} // namespace penmark::deployment::signing
