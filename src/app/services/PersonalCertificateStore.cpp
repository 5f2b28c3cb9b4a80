/*
 * Keeps certificates as DER files in one folder, each named by its thumbprint plus a fixed suffix.
 * Add writes a file under that name and Find rebuilds the same name from the thumbprint it is
 * given, so the two must agree on folder and suffix. No index is held in memory, so each call
 * looks at the disk afresh.
 */
#include "app/services/PersonalCertificateStore.h"

#include "deployment/ServiceAccessTexts.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Error.h"
#include "platform/core/OwnerOnly.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace penmark {

namespace access = deployment::access;

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("PersonalCertificateStore", text);
}

bool isThumbprint(const QString& text)
{
    // Lower-case hex does not match and is not converted, so a lower-case thumbprint finds
    // nothing.
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-F]{40}$"));
    return pattern.match(text).hasMatch();
}

} // namespace

PersonalCertificateStore::PersonalCertificateStore()
    : PersonalCertificateStore(DataFolder::File(access::CertificateStoreFolder))
{
}

PersonalCertificateStore::PersonalCertificateStore(QString folder)
    : m_folder(std::move(folder))
{
}

std::optional<Certificate> PersonalCertificateStore::Find(const QString& thumbprint) const
{
    // Only a thumbprint can name a file: anything else is in no store.
    if (!isThumbprint(thumbprint))
        return std::nullopt;
    QFile file(QDir(m_folder).filePath(thumbprint + access::CertificateFileSuffix));
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw Error(tr("The certificate store cannot be read: %1").arg(file.errorString()));
    const Certificate certificate = Certificate::FromDer(file.readAll());
    // The file name alone proves nothing: the thumbprint is taken again from the content, and a
    // file holding another certificate counts as not found.
    if (certificate.Thumbprint() != thumbprint)
        return std::nullopt;
    return certificate;
}

void PersonalCertificateStore::Add(const Certificate& certificate)
{
    if (certificate.IsNull())
        throw Error(tr("An empty certificate cannot be stored."));
    if (!DataFolder::Ensure(m_folder))
        throw Error(tr("The certificate store's folder cannot be made."));
    const QString path = QDir(m_folder).filePath(certificate.Thumbprint() + access::CertificateFileSuffix);
    if (QFile::exists(path))
        return;
    QSaveFile file(path);
    const QByteArray der = certificate.Der();
    // QSaveFile writes to a temporary file and commit() puts it under the final name, so a short
    // or failed write leaves no partial certificate for Find to read.
    if (!OwnerOnly::Open(file, QIODevice::WriteOnly) || file.write(der) != der.size() || !file.commit())
        throw Error(tr("The certificate cannot be stored: %1").arg(file.errorString()));
}

} // namespace penmark
