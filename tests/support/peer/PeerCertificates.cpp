/*
 * Creates test certificates with OpenSSL and reads them back as Qt types. Generate makes two
 * authorities and three server identities, writes them to a folder as PEM files and finishes
 * through LoadOrGenerate, which takes the presence of ca.pem as the sign that the folder is
 * filled. The resulting object keeps just the folder and the authority's certificate; chains and
 * keys are read from disk at each call, so the folder must stay in place while the object is used.
 */
#include "peer/PeerCertificates.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace penmark::peer {

namespace {

// One deleter with an overload for each OpenSSL type, so every smart pointer below calls the free
// function that fits its object.
struct Deleter
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter>;
using CertPtr = std::unique_ptr<X509, Deleter>;
using BioPtr = std::unique_ptr<BIO, Deleter>;

// Turns a failed step into an exception; objects already held by the smart pointers are freed on
// the way out.
void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("Generating the peer's certificates failed: ") + what);
}

KeyPtr newKey()
{
    // Key() reads the files back as QSsl::Ec, so another kind of key here needs a change there
    // too.
    KeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation");
    return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context names issuer and subject because values such as "hash" and "keyid:always" are
    // worked out from those certificates. The subject's public key must therefore be set before
    // extensions are added.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "certificate extension");
    // X509_add_ext stores a copy, so the extension made here still has to be freed.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for `commonName` with `key`, signed by `issuerKey` as
// `issuer` (itself when null).
CertPtr newCertificate(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, long serial,
                           bool authority, const char* altNames)
{
    CertPtr certificate(X509_new());
    check(certificate != nullptr, "certificate");
    X509* c = certificate.get();
    // X.509 counts versions from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    // Valid from a day ago, so a clock that runs somewhat behind does not find the certificate not
    // yet valid. The end is 365 days from now.
    X509_gmtime_adj(X509_getm_notBefore(c), -24L * 3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 365L * 24 * 3600);
    X509_set_pubkey(c, key);
    // This points into the certificate itself, so the entries added below need no setting back.
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Penmark local peer"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : c;
    // Authorities need this identifier as well: a leaf's "keyid:always" below copies it from the
    // issuer's certificate and fails if it is not there.
    addExtension(c, signer, NID_subject_key_identifier, "hash");
    if (authority) {
        addExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(c, signer, NID_authority_key_identifier, "keyid:always");
        addExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(c, signer, NID_key_usage, "critical,digitalSignature");
        addExtension(c, signer, NID_ext_key_usage, "serverAuth");
        // Clients match the host they asked for against these names. For an authority `altNames`
        // is not used.
        addExtension(c, signer, NID_subject_alt_name, altNames);
    }
    // Signing comes last because the signature covers every field and extension set above.
    // X509_sign returns the signature's size, or 0 on failure.
    check(X509_sign(c, issuerKey, EVP_sha256()) > 0, "signature");
    return certificate;
}

QByteArray pem(X509* certificate)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(bio.get(), certificate) == 1, "PEM certificate");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The data still belongs to the BIO, so it is copied into the array before the BIO is freed.
    return QByteArray(data, int(size));
}

QByteArray pem(EVP_PKEY* key)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    // Without a cipher and password the key is written unencrypted, which lets Key() load it
    // without a passphrase.
    check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "PEM key");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(size));
}

void write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // A short write counts as a failure too, and an existing file is replaced.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        throw std::runtime_error("The peer's certificate file " + path.toStdString() + " cannot be written.");
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QByteArray read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("The peer's certificate file " + path.toStdString() + " cannot be read.");
    return file.readAll();
}

// Covers direct calls by address or as localhost as well as calls through the proxy under
// ProxiedHostName, so one certificate fits all these roads.
const std::string LocalNames = std::string("IP:127.0.0.1,DNS:localhost,DNS:") + PeerCertificates::ProxiedHostName;

} // namespace

PeerCertificates PeerCertificates::Generate(const QString& folder)
{
    check(QDir().mkpath(folder), "folder");
    const QDir dir(folder);

    const KeyPtr caKey = newKey();
    const CertPtr ca = newCertificate("Penmark local peer authority", caKey.get(), nullptr, caKey.get(), 1, true, "");
    // This authority is never written to ca.pem; its certificate is found only in the chain of the
    // leaf it signs.
    const KeyPtr strangerKey = newKey();
    const CertPtr stranger =
        newCertificate("Untrusted authority", strangerKey.get(), nullptr, strangerKey.get(), 2, true, "");

    struct Leaf
    {
        PeerIdentity identity;
        X509* issuer;
        EVP_PKEY* issuerKey;
        const char* commonName;
        const char* names;
    };
    // Each bad identity differs from the trusted one in one respect: Untrusted has the same names
    // but the other issuer, WrongHost the same issuer but another name. A refused handshake thus
    // points to a single cause.
    const Leaf leaves[] = {
        {PeerIdentity::Trusted, ca.get(), caKey.get(), "127.0.0.1", LocalNames.c_str()},
        {PeerIdentity::Untrusted, stranger.get(), strangerKey.get(), "127.0.0.1", LocalNames.c_str()},
        {PeerIdentity::WrongHost, ca.get(), caKey.get(), "wrong-host.invalid", "DNS:wrong-host.invalid"},
    };
    // The leaves get 10, 11 and 12, apart from the authorities' 1 and 2.
    long serial = 10;
    for (const Leaf& leaf : leaves) {
        const KeyPtr key = newKey();
        const CertPtr certificate =
            newCertificate(leaf.commonName, key.get(), leaf.issuer, leaf.issuerKey, serial++, false, leaf.names);
        const QString name = IdentityName(leaf.identity);
        // The leaf goes first and its issuer second: Certificate() takes the first entry, and a
        // TLS server sends its chain in this order.
        write(dir.filePath(name + QStringLiteral(".pem")), pem(certificate.get()) + pem(leaf.issuer));
        write(dir.filePath(name + QStringLiteral(".key")), pem(key.get()));
    }
    // Written last, so a run that broke off earlier leaves no ca.pem in a new folder and the next
    // LoadOrGenerate starts over.
    write(dir.filePath(QStringLiteral("ca.pem")), pem(ca.get()));
    // ca.pem exists by now, so this call loads the files and does not come back here.
    return LoadOrGenerate(folder);
}

PeerCertificates PeerCertificates::LoadOrGenerate(const QString& folder)
{
    const QDir dir(folder);
    if (!QFile::exists(dir.filePath(QStringLiteral("ca.pem"))))
        return Generate(folder);
    PeerCertificates certificates;
    certificates.m_folder = dir.absolutePath();
    certificates.m_ca = QSslCertificate(read(certificates.CaFile()), QSsl::Pem);
    // QSslCertificate does not throw on unreadable PEM but becomes null.
    if (certificates.m_ca.isNull())
        throw std::runtime_error("The peer's authority file holds no certificate.");
    return certificates;
}

const PeerCertificates& PeerCertificates::ForTests()
{
    // Declared before the certificates so that it is destroyed after them; its files are removed
    // when the process ends. All callers share this one generated set.
    static QTemporaryDir folder;
    static const PeerCertificates certificates = Generate(folder.path());
    return certificates;
}

QString PeerCertificates::CaFile() const
{
    return QDir(m_folder).filePath(QStringLiteral("ca.pem"));
}

QString PeerCertificates::IdentityName(PeerIdentity identity)
{
    switch (identity) {
    case PeerIdentity::Trusted:
        return QStringLiteral("trusted");
    case PeerIdentity::Untrusted:
        return QStringLiteral("untrusted");
    case PeerIdentity::WrongHost:
        return QStringLiteral("wrong-host");
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

QSslCertificate PeerCertificates::Certificate(PeerIdentity identity) const
{
    // value(0) gives a null certificate when the chain file holds none.
    return Chain(identity).value(0);
}

QList<QSslCertificate> PeerCertificates::Chain(PeerIdentity identity) const
{
    return QSslCertificate::fromData(read(QDir(m_folder).filePath(IdentityName(identity) + QStringLiteral(".pem"))),
                                     QSsl::Pem);
}

QSslKey PeerCertificates::Key(PeerIdentity identity) const
{
    return QSslKey(read(QDir(m_folder).filePath(IdentityName(identity) + QStringLiteral(".key"))), QSsl::Ec, QSsl::Pem);
}

} // namespace penmark::peer
