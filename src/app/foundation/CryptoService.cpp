/*
 * Encrypts, decrypts, signs, hashes and derives keys with OpenSSL, for raw bytes, certificates and
 * the protected settings texts. The symmetric methods taking a key text hash it with SHA-256 and
 * run AES through one shared cipher routine, which answers nullopt on failure. The certificate
 * methods throw penmark::Error instead. DecryptText builds on the symmetric path: it tries the two
 * settings keys, then keys derived from earlier device identifiers. The source of those
 * identifiers and the one that last worked are shared by the whole process behind a mutex.
 */
#include "app/foundation/CryptoService.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/AppSettings.h"
#include "app/foundation/OpenSslHandles.h"
#include "deployment/CryptoTexts.h"
#include "platform/core/Error.h"

#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <mutex>

namespace penmark {

namespace {
constexpr int KeySize = 32;
constexpr int IvSize = 16;
constexpr int DerivedKeySize = 32;
// The count is part of the derivation: another one gives other key texts, and values stored under
// the present ones would no longer open.
constexpr int DerivationIterations = 5000;

// The state behind the last step of DecryptText. The mutex guards both other fields, so take it
// for each read or write of them.
struct CandidateState
{
    std::mutex mutex;
    CryptoService::DeviceIdCandidatesSource source;
    std::optional<QString> remembered;
};

// Built on first use, which C++ makes thread-safe, so a source can be set even while other static
// objects are still being constructed.
CandidateState& candidates()
{
    static CandidateState state;
    return state;
}

void logError(const QString& text, const QString& detail)
{
    AppLog::Error(text, Error(detail));
}

const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// The writable form: data() detaches a shared array first, so writing through the pointer leaves
// other copies alone.
unsigned char* bytes(QByteArray& data)
{
    return reinterpret_cast<unsigned char*>(data.data());
}

// AES-256-CBC, PKCS#7, IV = first 16 key bytes. Answers the reason on failure.
std::optional<QByteArray> runCipher(const QByteArray& input, const QByteArray& key, bool encrypt, QString& reason)
{
    // OpenSSL gets bare pointers and reads 32 key bytes and 16 IV bytes without knowing the
    // array's size, so the length must be checked here. A failed digest arrives as an empty key
    // and stops here too.
    if (key.size() != KeySize) {
        reason = QStringLiteral("the key is %1 bytes long, not %2").arg(key.size()).arg(KeySize);
        return std::nullopt;
    }
    ossl::CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, bytes(key), bytes(key), encrypt ? 1 : 0) != 1) {
        reason = ossl::LastErrorText();
        return std::nullopt;
    }
    static_assert(IvSize == 16, "AES-CBC uses a 16-byte IV");
    // Padding adds 1 to 16 bytes, so the output can be longer than the input: 20 bytes encrypt to
    // 32, and 32 bytes to 48.
    QByteArray output(input.size() + EVP_MAX_BLOCK_LENGTH, Qt::Uninitialized);
    int written = 0;
    int final = 0;
    // The final call writes behind what the update wrote: encrypting 20 bytes gives 16 from the
    // update and 16 from the final block. When decrypting, the final call is where bad padding or
    // a length that is not a multiple of 16 fails, which is how a wrong key usually shows.
    if (EVP_CipherUpdate(ctx.get(), bytes(output), &written, bytes(input), int(input.size())) != 1
        || EVP_CipherFinal_ex(ctx.get(), bytes(output) + written, &final) != 1) {
        reason = ossl::LastErrorText();
        return std::nullopt;
    }
    output.truncate(written + final);
    return output;
}

// Answers an empty array on failure, after logging it. Used as a cipher key, that array is refused
// by runCipher for its length.
QByteArray digest(const EVP_MD* md, const QByteArray& data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), out, &size, md, nullptr) != 1) {
        logError(QStringLiteral("Computing a digest failed"), ossl::LastErrorText());
        return QByteArray();
    }
    return QByteArray(reinterpret_cast<const char*>(out), int(size));
}

// Passes the key through unchanged and without taking a reference, so it lives only as long as the
// certificate's own. The type is checked because the callers go on to set RSA padding.
EVP_PKEY* requireRsaKey(EVP_PKEY* key, const Certificate& certificate, const char* which)
{
    if (!key)
        throw Error(QStringLiteral("The certificate %1 has no %2 key").arg(certificate.Description(), QLatin1String(which)));
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA)
        throw Error(QStringLiteral("The %1 key of certificate %2 is not an RSA key")
                        .arg(QLatin1String(which), certificate.Description()));
    return key;
}

// Call it after the encrypt or decrypt init and before the first operation on the context. Both
// directions share it because they must agree on the padding and both hashes; changing one would
// make data encrypted earlier unreadable.
void setOaep(EVP_PKEY_CTX* ctx)
{
    if (EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING) <= 0
        || EVP_PKEY_CTX_set_rsa_oaep_md(ctx, EVP_sha1()) <= 0
        || EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, EVP_sha1()) <= 0)
        throw Error(QStringLiteral("Setting the RSA padding failed: %1").arg(ossl::LastErrorText()));
}

std::optional<QString> decryptUtf8(const CryptoService& crypto, const QByteArray& data, const QString& keyText)
{
    // An empty key text means the derivation failed. Without this check its hash would still be a
    // valid 32-byte key, and decryption would run under it.
    if (keyText.isEmpty())
        return std::nullopt;
    const auto plain = crypto.DecryptBytes(data, keyText);
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

} // namespace

// Takes the 32 raw key bytes themselves, not a key text; EncryptBytes does the hashing.
std::optional<QByteArray> CryptoService::EncryptStream(const QByteArray& input, const QByteArray& key) const
{
    QString reason;
    auto result = runCipher(input, key, true, reason);
    if (!result)
        logError(QStringLiteral("Encrypting data failed"), reason);
    return result;
}

std::optional<QByteArray> CryptoService::DecryptStream(const QByteArray& input, const QByteArray& key) const
{
    QString reason;
    auto result = runCipher(input, key, false, reason);
    // LogDecryptFailures governs only the log entry; the caller gets nullopt either way.
    if (!result && LogDecryptFailures)
        logError(QStringLiteral("Decrypting data failed"), reason);
    return result;
}

// The given certificate serves only for its thumbprint and for messages. The private key comes
// from the store's matches, so a key attached to the argument alone is not used.
QByteArray CryptoService::DecryptEnvelope(const QByteArray& message, const Certificate& certificate,
                                          const CertificateStore& store) const
{
    try {
        const QString thumbprint = certificate.Thumbprint();
        const QList<Certificate> found = store.FindByThumbprint(thumbprint);
        if (found.isEmpty())
            throw Error(QStringLiteral("No certificate with the thumbprint %1 is in the personal certificate store")
                            .arg(thumbprint));

        auto in = ossl::MemoryBio(message);
        ossl::Cms cms(d2i_CMS_bio(in.get(), nullptr));
        if (!cms)
            throw Error(QStringLiteral("the message is not CMS data: %1").arg(ossl::LastErrorText()));
        // This reason remains when no match has a private key, since the loop then skips them all.
        QString lastReason = QStringLiteral("no certificate with a private key matches");
        for (const Certificate& candidate : found) {
            if (!candidate.HasPrivateKey())
                continue;
            // A new buffer for each candidate keeps output from a failed try out of the next one's
            // result.
            ossl::Bio out(BIO_new(BIO_s_mem()));
            if (CMS_decrypt(cms.get(), candidate.PrivateKeyHandle(), candidate.X509Handle(), nullptr, out.get(),
                            CMS_BINARY)
                == 1)
                return ossl::BioBytes(out.get());
            lastReason = ossl::LastErrorText();
        }
        throw Error(lastReason);
    } catch (const std::exception& error) {
        // Also catches the errors thrown above, so each failure reaches the caller as one Error
        // naming the certificate.
        throw Error(QStringLiteral("Decrypting the envelope for %1 failed: %2")
                        .arg(certificate.Description(), ErrorText(error)));
    }
}

// Throws when the text is not Base64, but answers nullopt when it decodes and no key opens it;
// callers must handle both.
std::optional<QString> CryptoService::DecryptText(const QString& base64)
{
    AppLog::Log(QStringLiteral("Recovering a protected text"));
    CryptoService crypto;
    // Without the abort option Qt skips invalid characters and would decode a damaged text into
    // other bytes.
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // (toLatin1 turns any character outside Latin-1 into '?', which fails too)
    if (!decoded)
        throw Error(QStringLiteral("The protected text is not Base64 text"));
    const QByteArray data = *decoded;
    AppLog::Log(QStringLiteral("Protected text decoded"));

    // The write key first: a value written by this system must never be
    // opened by the other key, which can pass the padding check by chance.
    if (auto text = decryptUtf8(crypto, data, AppSettings::SecondKeyText())) {
        AppLog::Log(QStringLiteral("Protected text opened with the settings write key"));
        return text;
    }
    AppLog::Log(QStringLiteral("Trying the first settings key"));
    // Reached also when the write key could not be derived, because an empty key text counts as a
    // key that does not open the data.
    if (auto text = decryptUtf8(crypto, data, AppSettings::FirstKeyText())) {
        AppLog::Log(QStringLiteral("Protected text opened with the first settings key"));
        return text;
    }

    AppLog::Log(QStringLiteral("Trying the keys of earlier device identifiers"));
    CandidateState& state = candidates();
    // Copied under the lock and used after it is released, so the source may take its time or call
    // back into the methods below without a deadlock.
    DeviceIdCandidatesSource source;
    std::optional<QString> remembered;
    {
        std::lock_guard lock(state.mutex);
        source = state.source;
        remembered = state.remembered;
    }
    const std::optional<QStringList> listed = source ? source() : std::nullopt;
    if (listed && !listed->isEmpty()) {
        // Once a candidate has worked, it alone is tried until ForgetRememberedCandidate is
        // called. The source must still answer a non-empty list, or this step is skipped even with
        // a remembered value.
        const QStringList tried = remembered ? QStringList{*remembered} : *listed;
        for (const QString& candidate : tried) {
            const auto text = decryptUtf8(crypto, data, AppSettings::DeriveKeyText(candidate));
            // A wrong key passes the padding check about once in 256 tries, so with a list of
            // guesses the decrypted text must also begin with the marker. The two settings keys
            // above are accepted without it.
            if (text && text->startsWith(deployment::ProtectedTextMarker)) {
                {
                    std::lock_guard lock(state.mutex);
                    state.remembered = candidate;
                }
                AppLog::Log(QStringLiteral("Protected text opened with the key of an earlier device identifier"));
                return text;
            }
        }
    }
    AppLog::Log(QStringLiteral("No key opens the protected text"));
    return std::nullopt;
}

// CMS encrypts the content with a fresh AES key and only that key for the recipient, so the
// content may be far longer than an RSA block, unlike in EncryptForCertificate.
QByteArray CryptoService::EncryptEnvelope(const QByteArray& content, const Certificate& recipient) const
{
    try {
        if (recipient.IsNull())
            throw Error(QStringLiteral("no recipient certificate"));
        ossl::X509Stack recipients(sk_X509_new_null());
        // The push stores the pointer without taking a reference. The reference is added only
        // after it succeeds, since a failed push leaves nothing in the stack to release.
        if (!recipients || !sk_X509_push(recipients.get(), recipient.X509Handle()))
            throw Error(ossl::LastErrorText());
        X509_up_ref(recipient.X509Handle()); // the stack's pop_free releases this reference
        auto in = ossl::MemoryBio(content);
        ossl::Cms cms(CMS_encrypt(recipients.get(), in.get(), EVP_aes_256_cbc(), CMS_BINARY));
        if (!cms)
            throw Error(ossl::LastErrorText());
        ossl::Bio out(BIO_new(BIO_s_mem()));
        if (i2d_CMS_bio(out.get(), cms.get()) != 1)
            throw Error(ossl::LastErrorText());
        return ossl::BioBytes(out.get());
    } catch (const std::exception& error) {
        throw Error(QStringLiteral("Encrypting the envelope for %1 failed: %2")
                        .arg(recipient.Description(), ErrorText(error)));
    }
}

// Encrypts directly with RSA, so the length is limited: OAEP with SHA-1 takes 42 bytes of the
// block, which leaves 214 of the 256 bytes of a 2048-bit key. Longer data fails and throws.
QByteArray CryptoService::EncryptForCertificate(const QByteArray& data, const Certificate& certificate) const
{
    try {
        EVP_PKEY* key = requireRsaKey(certificate.PublicKeyHandle(), certificate, "public");
        ossl::PkeyCtx ctx(EVP_PKEY_CTX_new(key, nullptr));
        if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0)
            throw Error(ossl::LastErrorText());
        setOaep(ctx.get());
        size_t size = 0;
        // With a null output this call only reports the buffer size needed.
        if (EVP_PKEY_encrypt(ctx.get(), nullptr, &size, bytes(data), size_t(data.size())) <= 0)
            throw Error(ossl::LastErrorText());
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        if (EVP_PKEY_encrypt(ctx.get(), bytes(out), &size, bytes(data), size_t(data.size())) <= 0)
            throw Error(ossl::LastErrorText());
        out.truncate(qsizetype(size));
        return out;
    } catch (const std::exception& error) {
        logError(QStringLiteral("Encrypting with the certificate's public key failed"), ErrorText(error));
        // Rethrows the original exception, so the failure is logged here and still reaches the
        // caller.
        throw;
    }
}

QByteArray CryptoService::DecryptForCertificate(const QByteArray& data, const Certificate& certificate) const
{
    try {
        EVP_PKEY* key = requireRsaKey(certificate.PrivateKeyHandle(), certificate, "private");
        ossl::PkeyCtx ctx(EVP_PKEY_CTX_new(key, nullptr));
        if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) <= 0)
            throw Error(ossl::LastErrorText());
        setOaep(ctx.get());
        size_t size = 0;
        // Reports an upper bound, not the length of the plain text: for a 2048-bit key it can be
        // 256 although 32 bytes were encrypted. The second call sets the real length, and the
        // truncation below relies on it.
        if (EVP_PKEY_decrypt(ctx.get(), nullptr, &size, bytes(data), size_t(data.size())) <= 0)
            throw Error(ossl::LastErrorText());
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        if (EVP_PKEY_decrypt(ctx.get(), bytes(out), &size, bytes(data), size_t(data.size())) <= 0)
            throw Error(ossl::LastErrorText());
        out.truncate(qsizetype(size));
        return out;
    } catch (const std::exception& error) {
        logError(QStringLiteral("Decrypting with the certificate's private key failed"), ErrorText(error));
        throw;
    }
}

// Makes an RSA PKCS#1 v1.5 signature over the SHA-256 hash of the data. It is as long as the key's
// modulus, 256 bytes for a 2048-bit key, however long the data is.
QByteArray CryptoService::SignData(const QByteArray& data, const Certificate& certificate) const
{
    try {
        EVP_PKEY* key = requireRsaKey(certificate.PrivateKeyHandle(), certificate, "private");
        ossl::MdCtx ctx(EVP_MD_CTX_new());
        EVP_PKEY_CTX* pkeyCtx = nullptr; // owned by ctx
        // The init creates pkeyCtx, so the padding can only be set after it; the short-circuit
        // keeps a failed init from reaching that call.
        if (!ctx || EVP_DigestSignInit(ctx.get(), &pkeyCtx, EVP_sha256(), nullptr, key) != 1
            || EVP_PKEY_CTX_set_rsa_padding(pkeyCtx, RSA_PKCS1_PADDING) <= 0)
            throw Error(ossl::LastErrorText());
        size_t size = 0;
        if (EVP_DigestSign(ctx.get(), nullptr, &size, bytes(data), size_t(data.size())) != 1)
            throw Error(ossl::LastErrorText());
        QByteArray signature(qsizetype(size), Qt::Uninitialized);
        if (EVP_DigestSign(ctx.get(), bytes(signature), &size, bytes(data), size_t(data.size())) != 1)
            throw Error(ossl::LastErrorText());
        signature.truncate(qsizetype(size));
        return signature;
    } catch (const std::exception& error) {
        logError(QStringLiteral("Signing with the certificate's private key failed"), ErrorText(error));
        throw;
    }
}

std::optional<QByteArray> CryptoService::Encrypt(const QByteArray& data, const QString& keyText) const
{
    return EncryptBytes(data, keyText);
}

std::optional<QByteArray> CryptoService::EncryptBytes(const QByteArray& data, const QString& keyText) const
{
    // The key text is hashed as the characters it has; Base64 is not decoded. A text of another
    // length thus still gives 32 key bytes, and DecryptBytes must do the same to open the result.
    return EncryptStream(data, ComputeHash(keyText.toUtf8()));
}

std::optional<QByteArray> CryptoService::DecryptBytes(const QByteArray& data, const QString& keyText) const
{
    return DecryptStream(data, ComputeHash(keyText.toUtf8()));
}

// Answers the 32 derived bytes as 44 Base64 characters. The same password and salt give the same
// text, which lets keys be derived again instead of stored.
std::optional<QString> CryptoService::DeriveKey(const QString& password, const QString& salt)
{
    const QByteArray pass = password.toUtf8();
    const QByteArray saltBytes = salt.toUtf8();
    QByteArray out(DerivedKeySize, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(pass.constData(), int(pass.size()), bytes(saltBytes), int(saltBytes.size()),
                          DerivationIterations, EVP_sha1(), int(out.size()), bytes(out))
        != 1) {
        logError(QStringLiteral("Deriving a key failed"), ossl::LastErrorText());
        return std::nullopt;
    }
    return QString::fromLatin1(out.toBase64());
}

// SHA-256 gives the 32 bytes that runCipher demands, so another hash here would break the key text
// methods.
QByteArray CryptoService::ComputeHash(const QByteArray& data)
{
    return digest(EVP_sha256(), data);
}

QByteArray CryptoService::ComputeSha512(const QByteArray& data)
{
    return digest(EVP_sha512(), data);
}

// Zero gives an empty array without asking the generator. A generator failure throws, so the
// uninitialized buffer never reaches the caller.
QByteArray CryptoService::RandomBytes(int count)
{
    if (count < 0)
        throw Error(QStringLiteral("A negative number of random bytes was asked for"));
    QByteArray out(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(bytes(out), count) != 1)
        throw Error(QStringLiteral("The random generator failed: %1").arg(ossl::LastErrorText()));
    return out;
}

// An empty function switches off the last step of DecryptText. The remembered candidate is kept,
// so forget it as well when the new source lists other identifiers.
void CryptoService::SetDeviceIdCandidatesSource(DeviceIdCandidatesSource source)
{
    std::lock_guard lock(candidates().mutex);
    candidates().source = std::move(source);
}

// The next DecryptText that gets as far as the device identifiers goes through the whole list
// again.
void CryptoService::ForgetRememberedCandidate()
{
    std::lock_guard lock(candidates().mutex);
    candidates().remembered.reset();
}

} // namespace penmark
