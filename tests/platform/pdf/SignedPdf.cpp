/*
 * Produces a one-page PDF with a real signature, made with a new key and a self-signed certificate
 * on each call. The document is first built with placeholders of fixed width for the byte range
 * and the signature. The range is then filled in, the bytes around the signature value are signed,
 * and the result is written into the gap. No step after Build may change the length, or the
 * cross-reference offsets would no longer match.
 */
#include "SignedPdf.h"

#include "PdfBuilder.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>
#include <stdexcept>

namespace penmark::test {

namespace {

// Makes an OpenSSL free function part of the type, so the pointers below release their objects
// even when require throws.
template<typename T, void (*Free)(T*)>
struct Deleter
{
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo, CMS_ContentInfo_free>>;

// Turns a failed OpenSSL step into an exception, so a broken fixture stops the test with the name
// of the step.
void require(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(what);
}

Certificate selfSigned(EVP_PKEY* key)
{
    Certificate cert(X509_new());
    // Certificate versions are stored counting from 0, so 2 means version 3.
    require(cert && X509_set_version(cert.get(), 2), "certificate");
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Valid from an hour ago until 365 days from now, so the certificate is in force as soon as it
    // is made.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600L * 24 * 365);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Fixture Signer"), -1,
                               -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate needs. Signing comes last
    // because it covers the fields set before it.
    X509_set_issuer_name(cert.get(), name);
    X509_set_pubkey(cert.get(), key);
    require(X509_sign(cert.get(), key, EVP_sha256()) > 0, "certificate signature");
    return cert;
}

QByteArray detachedSignature(const QByteArray& signedBytes)
{
    Key key(EVP_RSA_gen(2048));
    require(key != nullptr, "key");
    Certificate cert = selfSigned(key.get());
    // The BIO reads the caller's bytes in place, so they must stay alive until the signature is
    // made.
    Bio data(BIO_new_mem_buf(signedBytes.constData(), int(signedBytes.size())));
    // Detached leaves the signed content out of the result. Binary stops OpenSSL from converting
    // line ends, which would give a digest that does not match the file.
    Cms cms(CMS_sign(cert.get(), key.get(), nullptr, data.get(), CMS_DETACHED | CMS_BINARY | CMS_NOSMIMECAP));
    require(cms != nullptr, "CMS signature");
    unsigned char* der = nullptr;
    // With a null pointer passed in, OpenSSL allocates the buffer, which is released after the
    // copy.
    const int length = i2d_CMS_ContentInfo(cms.get(), &der);
    require(length > 0, "CMS encoding");
    QByteArray out(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
    return out;
}

} // namespace

QByteArray MakeSignedPdf()
{
    const QByteArray placeholderRange = "[0 0000000000 0000000000 0000000000]";
    // Hex digits, so the encoded signature may take up to 4096 bytes.
    const int hexLength = 8192;
    PdfBuilder pdf;
    const int catalog = pdf.Reserve();
    const int tree = pdf.Reserve();
    const int page = pdf.Reserve();
    const int field = pdf.Reserve();
    const int signature = pdf.Add("<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /ByteRange " +
                                  placeholderRange + " /Contents <" + QByteArray(hexLength, '0') +
                                  "> /M (D:20240101000000Z) >>");
    const int content = pdf.AddStream("<< >>", "0 0 1 rg 10 10 50 50 re f");
    auto ref = [](int n) { return QByteArray::number(n) + " 0 R"; };
    pdf.Set(catalog, "<< /Type /Catalog /Pages " + ref(tree) + " /AcroForm << /Fields [" + ref(field) +
                         "] /SigFlags 3 >> >>");
    pdf.Set(tree, "<< /Type /Pages /Kids [" + ref(page) + "] /Count 1 /Resources << >> >>");
    pdf.Set(page, "<< /Type /Page /Parent " + ref(tree) + " /MediaBox [0 0 200 100] /Annots [" + ref(field) +
                      "] /Contents " + ref(content) + " >>");
    pdf.Set(field, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Signature1) /V " + ref(signature) +
                       " /Rect [0 0 0 0] /F 132 /P " + ref(page) + " >>");
    QByteArray bytes = pdf.Build(catalog, PdfBuilder::Xref::Table, "/ID [<0a0b0c0d> <0a0b0c0d>]");

    // The run of zeros tells the signature value from the page's own /Contents. Adding 10 skips
    // "/Contents " and lands on the "<".
    const qsizetype valueStart = bytes.indexOf("/Contents <" + QByteArray(16, '0')) + 10;
    // The gap includes both angle brackets: a value starting at 1000 ends at 1000 + 8192 + 2 =
    // 9194.
    const qsizetype valueEnd = valueStart + hexLength + 2;
    const QByteArray range = "[0 " + QByteArray::number(valueStart).rightJustified(10, '0') + ' ' +
                             QByteArray::number(valueEnd).rightJustified(10, '0') + ' ' +
                             QByteArray::number(bytes.size() - valueEnd).rightJustified(10, '0') + ']';
    // Done before signing, because the range is itself among the signed bytes. Padding to ten
    // digits keeps its length equal to the placeholder's.
    bytes.replace(bytes.indexOf(placeholderRange), placeholderRange.size(), range);

    const QByteArray der = detachedSignature(bytes.left(valueStart) + bytes.mid(valueEnd));
    const QByteArray hex = der.toHex();
    require(hex.size() <= hexLength, "signature too long for its placeholder");
    // Starts after the "<". The digits left over remain zeros behind the signature.
    bytes.replace(valueStart + 1, hex.size(), hex);
    return bytes;
}

} // namespace penmark::test
