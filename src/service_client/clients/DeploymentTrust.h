#pragma once

#include <QList>
#include <QSslCertificate>

namespace penmark {

// The certification authorities that the deployment configuration names
// ("caCertificates"), which TLS connections trust beside the system's roots;
// empty when it names none. Read anew at every call (a file's certificates
// are parsed once per content). Throws penmark::Error
// when the configuration cannot be read or a named file holds no
// certificate.
class DeploymentTrust
{
public:
    static QList<QSslCertificate> CaCertificates();
};

} // namespace penmark
