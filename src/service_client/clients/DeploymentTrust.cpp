/*
 * Reads the certificate files named in the deployment configuration and joins their certificates
 * in the order of the configuration. Each file's bytes go through certificatesOf(), which keeps
 * parsed lists in a static table shared by all calls and guarded by a mutex. One file that cannot
 * be opened or yields no certificate fails the whole call.
 */
#include "service_client/clients/DeploymentTrust.h"

#include "deployment/DeploymentConfig.h"
#include "platform/core/Error.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>

#include <mutex>

namespace penmark {

namespace {

// The certificates of a file's content, read once per content: the files are
// read at every call (so a changed file counts at once), their parsing is
// kept.
QList<QSslCertificate> certificatesOf(const QByteArray& content)
{
    static std::mutex lock;
    static QHash<QByteArray, QList<QSslCertificate>> read;
    // The key comes from the bytes, not the path: equal files share an entry, and an edited file
    // gets a new one.
    const QByteArray key = QCryptographicHash::hash(content, QCryptographicHash::Sha256);
    const std::lock_guard<std::mutex> guard(lock);
    // The list is copied out while the lock is still held.
    if (const auto found = read.constFind(key); found != read.cend())
        return *found;
    QList<QSslCertificate> certificates = QSslCertificate::fromData(content, QSsl::Pem);
    if (certificates.isEmpty())
        certificates = QSslCertificate::fromData(content, QSsl::Der);
    // Bounds the table: when it holds 32 contents, the next new one empties it first, and the
    // others are parsed again when next read.
    if (read.size() >= 32)
        read.clear();
    // An empty result is not kept, so such content is parsed at each call.
    if (!certificates.isEmpty())
        read.insert(key, certificates);
    return certificates;
}

} // namespace

QList<QSslCertificate> DeploymentTrust::CaCertificates()
{
    QList<QSslCertificate> certificates;
    const deployment::DeploymentConfig config = deployment::DeploymentConfig::Load();
    for (const QString& path : config.CaCertificateFiles()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("The certificate file %1 cannot be read: %2").arg(path, file.errorString()));
        const QList<QSslCertificate> read = certificatesOf(file.readAll());
        if (read.isEmpty())
            throw Error(QStringLiteral("The certificate file %1 holds no certificate.").arg(path));
        certificates += read;
    }
    return certificates;
}

} // namespace penmark
