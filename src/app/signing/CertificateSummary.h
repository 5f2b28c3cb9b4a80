#pragma once

#include "app/foundation/Certificate.h"

#include <QDateTime>
#include <QString>

namespace penmark {

// What the capture page shows of a signing certificate.
struct CertificateSummary
{
    // The subject's simple name: its common name, or else its e-mail
    // address, organisational unit or organisation, or else the whole
    // subject in one line.
    QString SubjectName;
    // The issuer's simple name, found the same way.
    QString IssuerName;
    // The end of the certificate's validity (UTC); invalid when unreadable.
    QDateTime ValidUntil;
    // SHA-1 thumbprint, upper-case hex.
    QString Thumbprint;

    // All empty for a null certificate.
    static CertificateSummary Of(const Certificate& certificate);
};

} // namespace penmark
