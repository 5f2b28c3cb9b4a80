#pragma once

#include "app/signing/ISigningCertificateService.h"

namespace penmark::host {

// The desktop's signing certificate: the client certificate that the
// platform file service keeps (the PKCS#12 file and its password), which is
// this device's only personal certificate. The signature image is drawn
// from the certificate's subject: its name large, and under it the issuer,
// the end of validity and the thumbprint, and the value the service gave to
// sign, when it gave one.
class SigningCertificateService : public ISigningCertificateService
{
public:
    // Nothing when no client certificate is stored or it cannot be opened
    // (logged by the service access).
    std::optional<Certificate> GetCertificate() override;
    // A PNG image. Throws penmark::Error for a null certificate.
    QByteArray CreateSignatureImage(const Certificate& certificate, const std::optional<QString>& value) override;

    // The size of the image in pixels.
    static constexpr int ImageWidth = 600;
    static constexpr int ImageHeight = 200;
};

} // namespace penmark::host
