#pragma once

#include "peer/LocalPeer.h"
#include "peer/SoapAnswers.h"

#include <gtest/gtest.h>

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <memory>

namespace penmark::test {

// A test that talks to a fresh local peer on 127.0.0.1, started on the test's
// own event loop (RunTask and WaitUntil drive it). The certificates are made
// once per test program.
//
//     class MyTest : public test::LocalPeerTest {};
//     TEST_F(MyTest, Calls) {
//         Peer().AddRoute({"POST", "/service1", action, peer::PeerRoute::Scripted({...})});
//         ... binding->CaCertificates = CaCertificates(); address = Peer().Address("/service1") ...
//         EXPECT_EQ(Peer().Requests().size(), 1);
//     }
class LocalPeerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    peer::LocalPeer& Peer() { return *m_peer; }
    // Another peer on its own port, showing another certificate.
    std::unique_ptr<peer::LocalPeer> StartPeer(peer::PeerIdentity identity);

    QUrl BaseAddress() const { return m_peer->BaseAddress(); }
    // The authority to trust, as a file and as certificates.
    QString CaFile() const;
    QList<QSslCertificate> CaCertificates() const;
    const QList<peer::PeerRequest>& Requests() const { return m_peer->Requests(); }

private:
    std::unique_ptr<peer::LocalPeer> m_peer;
};

} // namespace penmark::test
