/*
 * Turns an OpenSSL certificate into the few texts and the date to show for it. Names are searched
 * by a fixed order of entry kinds, with the one-line form as the last resort, and a null handle
 * leaves the summary empty.
 */
#include "app/signing/CertificateSummary.h"

#include <openssl/asn1.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <ctime>

namespace penmark {

namespace {

// Takes the first entry of the kind. Blanks are trimmed, so a common name of spaces comes back
// empty and simpleName goes on to the e-mail address.
QString entryText(X509_NAME* name, int nid)
{
    const int index = X509_NAME_get_index_by_NID(name, nid, -1);
    if (index < 0)
        return QString();
    ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, data);
    if (length < 0)
        return QString();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(utf8), length);
    OPENSSL_free(utf8);
    return text.trimmed();
}

QString simpleName(X509_NAME* name)
{
    if (!name)
        return QString();
    for (int nid : {NID_commonName, NID_pkcs9_emailAddress, NID_organizationalUnitName, NID_organizationName}) {
        const QString text = entryText(name, nid);
        if (!text.isEmpty())
            return text;
    }
    char* line = X509_NAME_oneline(name, nullptr, 0);
    const QString text = line ? QString::fromUtf8(line) : QString();
    OPENSSL_free(line);
    return text;
}

QDateTime utc(const ASN1_TIME* time)
{
    std::tm parts{};
    // The null check is needed because ASN1_TIME_to_tm takes a null time as the current time,
    // which would pass for an end date.
    if (!time || ASN1_TIME_to_tm(time, &parts) != 1)
        return QDateTime();
    // tm counts years from 1900 and months from 0: 130 and 0 give January 2030.
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

} // namespace

CertificateSummary CertificateSummary::Of(const Certificate& certificate)
{
    CertificateSummary summary;
    X509* x509 = certificate.X509Handle();
    if (!x509)
        return summary;
    summary.SubjectName = simpleName(X509_get_subject_name(x509));
    summary.IssuerName = simpleName(X509_get_issuer_name(x509));
    summary.ValidUntil = utc(X509_get0_notAfter(x509));
    summary.Thumbprint = certificate.Thumbprint();
    return summary;
}

} // namespace penmark
