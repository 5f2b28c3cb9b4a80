#include "service_client/clients/DeploymentTrust.h"

#include "deployment/DeploymentConfig.h"
#include "platform/core/Error.h"

#include <QFile>

namespace penmark {

QList<QSslCertificate> DeploymentTrust::CaCertificates()
{
    QList<QSslCertificate> certificates;
    const deployment::DeploymentConfig config = deployment::DeploymentConfig::Load();
    for (const QString& path : config.CaCertificateFiles()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("The certificate file %1 cannot be read: %2").arg(path, file.errorString()));
        const QByteArray content = file.readAll();
        QList<QSslCertificate> read = QSslCertificate::fromData(content, QSsl::Pem);
        if (read.isEmpty())
            read = QSslCertificate::fromData(content, QSsl::Der);
        if (read.isEmpty())
            throw Error(QStringLiteral("The certificate file %1 holds no certificate.").arg(path));
        certificates += read;
    }
    return certificates;
}

} // namespace penmark
