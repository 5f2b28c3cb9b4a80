/*
 * Starts a new peer in SetUp and destroys it in TearDown; the CA file and the CA certificate come
 * from that peer's own certificates, so both getters work only between the two calls.
 */
#include "support/LocalPeerTest.h"

namespace penmark::test {

void LocalPeerTest::SetUp()
{
    m_peer = StartPeer(peer::PeerIdentity::Trusted);
}

void LocalPeerTest::TearDown()
{
    m_peer.reset();
}

std::unique_ptr<peer::LocalPeer> LocalPeerTest::StartPeer(peer::PeerIdentity identity)
{
    auto started = std::make_unique<peer::LocalPeer>(peer::PeerCertificates::ForTests(), identity);
    started->Start();
    return started;
}

QString LocalPeerTest::CaFile() const
{
    return m_peer->Certificates().CaFile();
}

QList<QSslCertificate> LocalPeerTest::CaCertificates() const
{
    return {m_peer->Certificates().Ca()};
}

} // namespace penmark::test
