#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace penmark::peer {

// Which certificate the peer shows:
//   Trusted    issued by the peer's certification authority for 127.0.0.1,
//              localhost and PeerCertificates::ProxiedHostName;
//   Untrusted  for the same names, issued by an authority nobody trusts;
//   WrongHost  issued by the peer's authority, but for another host name.
enum class PeerIdentity { Trusted, Untrusted, WrongHost };

// The key material of a local peer, generated with OpenSSL (P-256 keys,
// SHA-256 signatures, valid from a day ago for a year) and written as PEM
// files into one folder: ca.pem (the authority clients trust), and for each
// identity <name>.pem (certificate, then its issuer) and <name>.key.
class PeerCertificates
{
public:
    // A name of the peer that no resolver knows: only the peer's forward
    // proxy tunnels it (to 127.0.0.1). An address that must reach the peer
    // through a proxy found in the system's configuration uses it, since Qt
    // sends loopback addresses direct.
    static constexpr const char* ProxiedHostName = "peer.penmark.test";

    // Generates a fresh set into `folder` (created when missing). Throws
    // std::runtime_error when OpenSSL fails or a file cannot be written.
    static PeerCertificates Generate(const QString& folder);
    // Reads a set that Generate wrote; generates one when the folder holds
    // none.
    static PeerCertificates LoadOrGenerate(const QString& folder);
    // One set per test process, in a temporary folder.
    static const PeerCertificates& ForTests();

    const QString& Folder() const { return m_folder; }
    // The file of the authority that clients must trust.
    QString CaFile() const;
    const QSslCertificate& Ca() const { return m_ca; }

    static QString IdentityName(PeerIdentity identity);
    QSslCertificate Certificate(PeerIdentity identity) const;
    // The certificate followed by its issuer, as the peer presents it.
    QList<QSslCertificate> Chain(PeerIdentity identity) const;
    QSslKey Key(PeerIdentity identity) const;

private:
    QString m_folder;
    QSslCertificate m_ca;
};

} // namespace penmark::peer
