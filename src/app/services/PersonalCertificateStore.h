#pragma once

#include "app/foundation/Certificate.h"

#include <QString>

#include <optional>

namespace penmark {

// The user's personal certificate store: a folder of the data folder
// (deployment/ServiceAccessTexts.h) holding one file per certificate, named
// by its thumbprint, with the certificate's DER bytes. The folder and its
// files are the user's alone. Private keys are never kept here: the client
// certificate with its key stays with the platform file service.
class PersonalCertificateStore
{
public:
    // The store in the data folder.
    PersonalCertificateStore();
    explicit PersonalCertificateStore(QString folder);

    const QString& Folder() const { return m_folder; }

    // The certificate whose thumbprint (upper-case hex of the SHA-1 of its
    // DER bytes, as Certificate::Thumbprint) equals `thumbprint` exactly, or
    // nothing. Throws penmark::Error when a stored file cannot be read.
    std::optional<Certificate> Find(const QString& thumbprint) const;

    // Adds the certificate (a certificate already in the store is kept as it
    // is). Throws penmark::Error when it cannot be written.
    void Add(const Certificate& certificate);

private:
    QString m_folder;
};

} // namespace penmark
