/*
 * A linear search that computes each stored certificate's thumbprint anew on every call and
 * answers matches in the order added.
 */
#include "app/foundation/CertificateStore.h"

namespace penmark {

QList<Certificate> CertificateStore::FindByThumbprint(const QString& thumbprint) const
{
    QList<Certificate> found;
    for (const Certificate& certificate : m_certificates) {
        if (certificate.Thumbprint().compare(thumbprint, Qt::CaseInsensitive) == 0)
            found.append(certificate);
    }
    return found;
}

} // namespace penmark
