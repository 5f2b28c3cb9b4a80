#pragma once

#include "app/foundation/Certificate.h"

#include <QList>
#include <QString>

namespace penmark {

// The personal certificate store: one's own certificates with their private
// keys (on the desktop, the client certificate the host keeps). Read-only
// lookup by thumbprint.
class CertificateStore
{
public:
    void Add(const Certificate& certificate) { m_certificates.append(certificate); }

    // Every certificate whose thumbprint equals the given one (case ignored).
    QList<Certificate> FindByThumbprint(const QString& thumbprint) const;

private:
    QList<Certificate> m_certificates;
};

} // namespace penmark
