// The registration road of service 2 against the local peer: the certificate
// request, its import and its confirmation.

#include "ServicePeerFixture.h"

#include "app/foundation/CryptoService.h"
#include "deployment/RequestEndpointTexts.h"
#include "deployment/ServiceAccessTexts.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace penmark;
using test::RunTask;

namespace {

// A second identity: the certificate service 2 hands out.
const test::TestIdentity& Issued()
{
    // Created on the first call and then shared. The PKCS#12 file, the password and the PEM
    // certificate used across the tests must belong to one identity, which a new identity per call
    // would break.
    static const test::TestIdentity identity;
    return identity;
}

// Supplies the two answers of the registration, the certificate and the confirmation status, and
// opens the values that the client encrypts under the shared key.
class ServiceAccessRegistrationTest : public test::ServicePeerFixture
{
protected:
    // The texts have different uses on this road: the first is the request identifier and also the
    // key of the password, the third is sent with the confirmation, and the fourth and fifth
    // together form the shared key.
    RequestDefinition Definition()
    {
        RequestDefinition definition;
        definition.SetText1(QStringLiteral("request-1"));
        definition.SetText3(QStringLiteral("confirmation text"));
        definition.SetText4(QStringLiteral("key four"));
        definition.SetText5(QStringLiteral("key five"));
        definition.SetText6(Service2Address());
        return definition;
    }

    // The certificate answer: PKCS#12 bytes and their password encrypted
    // under the request identifier.
    static peer::PeerResponse Certificate(const QByteArray& pkcs12, const QString& password,
                                          const QString& keyText = QStringLiteral("request-1"))
    {
        // The key text defaults to the identifier in Definition(), so the client can open the
        // password. Passing another key text produces an answer it cannot open.
        const QByteArray sealed = CryptoService().EncryptBytes(password.toUtf8(), keyText).value();
        return Result<Service2Op02Operation>(QStringLiteral("<Value150>%1</Value150><Value248>%2</Value248>")
                                                 .arg(QString::fromLatin1(pkcs12.toBase64()),
                                                      QString::fromLatin1(sealed.toBase64())));
    }

    static peer::PeerResponse Confirmation(int status)
    {
        // Value163 holds a number in this operation: 0 confirms the registration, while the 3 used
        // below is a refusal.
        return Result<Service2Op03Operation>(
            QStringLiteral("<Value252>service data</Value252><Value163>%1</Value163>").arg(status));
    }

    // AES-256-CBC under the request's shared key, IV its first 16 bytes.
    static QByteArray OpenShared(const QString& base64)
    {
        // The separator stands between the two texts before hashing, so client and service must
        // join them identically. SHA-256 gives 32 bytes, the key length AES-256 needs.
        const QByteArray key = QCryptographicHash::hash(
            QStringLiteral("key four%1key five").arg(deployment::access::Separator).toUtf8(), QCryptographicHash::Sha256);
        // A value that cannot be decrypted becomes "(closed)", so the comparison fails with a
        // readable difference instead of an exception.
        return CryptoService().DecryptStream(QByteArray::fromBase64(base64.toLatin1()), key).value_or("(closed)");
    }

};

TEST_F(ServiceAccessRegistrationTest, TheIssuedCertificateBecomesTheClientCertificateAndIsConfirmed)
{
    const QByteArray issued = test::ReadFile(Issued().Pkcs12(false));
    Serve<Service2Op02Operation>({Certificate(issued, Issued().Password)});
    Serve<Service2Op03Operation>({Confirmation(0)});

    // One call runs the whole road: request the certificate, install it, confirm it, then store
    // the service data and tell the endpoint.
    RunTask(access->Service2OperationAAsync(Definition()));

    EXPECT_EQ(files->certificate, issued);
    EXPECT_EQ(files->secret, Issued().Password);
    EXPECT_EQ(files->dataFile, QByteArray("service data"));
    EXPECT_EQ(files->headerValue, QStringLiteral("bench / test"));
    EXPECT_EQ(EndpointCalls(deployment::endpoint::RegisterKey), QStringList{QStringLiteral("request-1")});

    ASSERT_EQ(services.Calls().size(), 2);
    const peer::ServiceCall& request = services.Calls().at(0);
    EXPECT_EQ(request.Value(QStringLiteral("arg0/Value151")), QStringLiteral("request-1"));
    // Value004 shows that the client knows the shared key. It encrypts the identifier in the
    // certificate request and the third text in the confirmation.
    EXPECT_EQ(OpenShared(*request.Value(QStringLiteral("arg0/Value004"))), QByteArray("request-1"));
    EXPECT_EQ(request.Value(QStringLiteral("arg0/Value249/Value012")), QStringLiteral("device-1"));
    // The certificate request goes out unsigned, since the certificate it asks for has not been
    // issued yet.
    EXPECT_FALSE(request.Value(QStringLiteral("arg0/Value249/Signature")).has_value());
    // The confirmation carries the newly installed certificate.
    const peer::ServiceCall& confirmation = services.Calls().at(1);
    EXPECT_EQ(confirmation.CertificateDer, test::RunOpenssl({"x509", "-in", Issued().CertPem(), "-outform", "DER"}));
    EXPECT_EQ(OpenShared(*confirmation.Value(QStringLiteral("arg0/Value004"))), QByteArray("confirmation text"));
}

TEST_F(ServiceAccessRegistrationTest, ACertificateThatCannotServeLeavesTheStoredOneInPlace)
{
    const QByteArray issued = test::ReadFile(Issued().Pkcs12(false));
    // This file opens with the right password and holds the right certificate, but no private key,
    // so it could never sign anything.
    const QString withoutKey = Issued().Path(QStringLiteral("nokey.p12"));
    test::RunOpenssl({"pkcs12", "-export", "-nokeys", "-in", Issued().CertPem(), "-out", withoutKey, "-passout",
                      "pass:" + Issued().Password});
    struct Case
    {
        const char* name;
        peer::PeerResponse answer;
        bool refuseSave;
    };
    // The cases fail at different points: the key is absent, the password cannot be decrypted, the
    // decrypted password does not fit the file, no password is sent, and finally a fully usable
    // answer meets a store that refuses to save.
    const QList<Case> cases = {
        {"no private key", Certificate(test::ReadFile(withoutKey), Issued().Password), false},
        {"password sealed under another key", Certificate(issued, Issued().Password, QStringLiteral("other")), false},
        {"wrong password", Certificate(issued, QStringLiteral("wrong")), false},
        {"no password",
         Result<Service2Op02Operation>(QStringLiteral("<Value150>%1</Value150>").arg(QString::fromLatin1(issued.toBase64()))),
         false},
        {"save fails", Certificate(issued, Issued().Password), true},
    };
    // Taken before the loop, so that each case is compared with the certificate the fixture
    // installed and not with whatever an earlier case left behind.
    const QByteArray stored = *files->certificate;
    for (const Case& c : cases) {
        Peer().ClearRoutes();
        Serve<Service2Op02Operation>({c.answer});
        // The confirmation would be accepted if it were requested. Its absence at the end
        // therefore shows that the client stopped by itself.
        Serve<Service2Op03Operation>({Confirmation(0)});
        files->refuseSave = c.refuseSave;
        EXPECT_THROW(RunTask(access->Service2OperationAAsync(Definition())), Error) << c.name;
        EXPECT_EQ(files->certificate, stored) << c.name;
        // Certificate and password have to stay a matching pair, so a failure must leave both
        // unchanged.
        EXPECT_EQ(files->secret, Client().Password) << c.name;
    }
    EXPECT_TRUE(CallsOf(QStringLiteral("Service2Op03")).isEmpty());
}

TEST_F(ServiceAccessRegistrationTest, ARefusedConfirmationStoresNothingAndTellsNoOne)
{
    Serve<Service2Op03Operation>({Confirmation(3)});
    try {
        // Runs the confirmation step alone, with the client certificate that the fixture already
        // installed.
        RunTask(access->Service2OperationBAsync(Definition()));
        ADD_FAILURE() << "a refused confirmation succeeded";
    } catch (const Error& error) {
        // The status from the answer closes the message, so the reason for the refusal reaches the
        // caller.
        EXPECT_TRUE(error.Message().endsWith(QStringLiteral("3."))) << qPrintable(error.Message());
    }
    // The refusal also carried service data, which must be dropped: the status is checked before
    // anything is stored or the endpoint is told.
    EXPECT_FALSE(files->headerValue.has_value());
    EXPECT_FALSE(files->dataFile.has_value());
    EXPECT_TRUE(EndpointCalls(deployment::endpoint::RegisterKey).isEmpty());
}

TEST_F(ServiceAccessRegistrationTest, AMissingKeyTextFailsBeforeAnythingIsSent)
{
    // Each round leaves out one half of the shared key. The other half alone is not accepted as a
    // key.
    for (int missing : {4, 5}) {
        RequestDefinition definition = Definition();
        (missing == 4 ? definition.SetText4(QString()) : definition.SetText5(QString()));
        EXPECT_THROW(RunTask(access->Service2OperationAAsync(definition)), Error) << missing;
    }
    EXPECT_TRUE(Requests().isEmpty());
}

} // namespace
