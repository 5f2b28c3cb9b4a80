#pragma once

#include "app/foundation/Certificate.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace penmark {

// The platform's signing certificate, for the capture page's certificate
// mode. The host registers its implementation with the service lookup
// (penmark::ui::DependencyService); the capture page looks it up each time
// and shows an error when none is registered.
class ISigningCertificateService
{
public:
    virtual ~ISigningCertificateService() = default;

    // The certificate to sign with, or nothing when the platform has none.
    // May throw penmark::Error when the certificate cannot be read.
    virtual std::optional<Certificate> GetCertificate() = 0;

    // The signature image (encoded image bytes) for a signature made with
    // `certificate`; `value` is what the service asked to be signed, nothing
    // when it gave none. May throw penmark::Error.
    virtual QByteArray CreateSignatureImage(const Certificate& certificate, const std::optional<QString>& value) = 0;
};

} // namespace penmark
