#pragma once

// Owning handles for OpenSSL objects, so that every path frees what it made.

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <QByteArray>
#include <QString>

#include <memory>

namespace penmark::ossl {

template<auto Free>
struct Deleter
{
    template<typename T>
    void operator()(T* p) const noexcept { Free(p); }
};

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX_free>>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX_free>>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX_free>>;
using Pkey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO_free_all>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo_free>>;
using Pkcs12 = std::unique_ptr<PKCS12, Deleter<PKCS12_free>>;
inline void FreeX509Stack(STACK_OF(X509)* stack) noexcept
{
    sk_X509_pop_free(stack, X509_free);
}
using X509Stack = std::unique_ptr<STACK_OF(X509), Deleter<FreeX509Stack>>;

// A read-only memory BIO over the bytes (which must outlive it).
inline Bio MemoryBio(const QByteArray& data)
{
    return Bio(BIO_new_mem_buf(data.constData(), int(data.size())));
}

// The bytes written to a memory BIO.
inline QByteArray BioBytes(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? QByteArray(data, size) : QByteArray();
}

// The text of OpenSSL's oldest queued error (and clears the queue).
QString LastErrorText();

} // namespace penmark::ossl
